// The viewer's export record, replayed by vidoria-cli export --steps to the same bytes.
#include "app/picture_export.h"
#include "qt_test_support.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace {

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using ViewerExportRecord = ViewerTest;

TEST_F(ViewerExportRecord, AProcessedZoomedExportIsReplayedByTheCommandLine) {
    const std::string track = writeTrack(3);
    openAndShowFirst(track);
    ASSERT_TRUE(player.setProcessing(true));
    player.setTone(ToneParameter::Contrast, 400);
    player.setFilterKind(FilterStage::Highpass1);
    player.setFilterStrength(600);
    player.request(PanelButton::Apply);
    player.request(PanelButton::Grey);
    player.blackbox({10, 10, 30, 25});
    player.zoomAt(true, 100, 20);
    player.setTone(ToneParameter::Brightness, 600); // shown, not yet applied
    waitIdle();

    const std::string out = folder.file("viewer.bmp");
    ASSERT_TRUE(exportPictureTo(player, out));
    EXPECT_TRUE(messages.shown.empty());
    const nlohmann::json record = nlohmann::json::parse(readBytes(out + ".json"));
    EXPECT_EQ(record["program"]["name"], "vidoria");
    ASSERT_EQ(record["history"].size(), 5u) << record["history"].dump();
    EXPECT_EQ(record["history"][0]["step"], "tone");
    EXPECT_EQ(record["history"][1]["step"], "filter");
    EXPECT_EQ(record["history"][2]["step"], "grey");
    EXPECT_EQ(record["history"][3]["step"], "blackbox");
    EXPECT_EQ(record["history"][4]["committed"], false);
    EXPECT_LT(record["region"]["width"].get<int>(), 64);

    const std::string again = folder.file("cli.bmp");
    const std::string command = std::string(VIDORIA_CLI) + " export " + track + " --steps " + out +
                                ".json -o " + again + " > /dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readBytes(again), readBytes(out));
    player.setProcessing(false);
}

} // namespace
