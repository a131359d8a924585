// Records, replays and reports of vidoria-cli, checked as a second examiner would: with
// sha256sum and vidoria-cli export --steps.
#include "evidence/evidence_track.h"

#include "testkit/header_writer.h"
#include "testkit/jpeg_writer.h"
#include "testkit/track_writer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the vidoria-cli program through the shell and judges it by its exit status, its captured
// output and the files it leaves. The fixture gives each test a directory with two tracks, a demo
// one and one with known anomalies, and run() starts the child processes. A run replaces out_ and
// err_, so a test must read or copy them before its next command, a call of sha256sum() included.
// Several tests chain commands: the JSON record of one export goes back in through --steps,
// unchanged or edited, and the hashes are compared with those of the system's tool.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Paths enter the command lines unquoted, so the temporary directory and the names given to path()
// must hold no spaces or shell characters.
class EvidenceCli : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart; tests within one process
        // share the name and rely on TearDown to remove the directory.
        dir_ = fs::temp_directory_path() / ("vidoria_evidence_cli_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        ASSERT_EQ(run(std::string(VIDORIA_MKTRACK) + " " + path("demo.trk") +
                      " --preset demo --pictures 6"),
                  0);
        ASSERT_TRUE(testkit::writeFile(path("anomalies.trk"), evidence_test::anomalyTrack()));
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Runs a command line with stdout and stderr into files; the exit status.
    int run(const std::string& command) {
        // timeout ends a command that still runs after 120 seconds and exits with 124, a status no
        // test here expects.
        const std::string line =
            "timeout 120 " + command + " >" + path("out.txt") + " 2>" + path("err.txt");
        const int status = std::system(line.c_str());
        out_ = readText(path("out.txt"));
        err_ = readText(path("err.txt"));
        // system() returns a wait status, not the exit code itself. -1 stands for a shell that did
        // not exit normally and matches no expected 0, 1 or 2.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int cli(const std::string& arguments) {
        return run(std::string(VIDORIA_CLI) + " " + arguments);
    }

    std::string sha256sum(const std::string& file) {
        EXPECT_EQ(run("sha256sum " + file), 0);
        return out_.substr(0, 64);
    }

    // A missing file reads as empty text, on which parse() throws, and GoogleTest reports the
    // exception as a failure of the test.
    json readJson(const std::string& file) { return json::parse(readText(file)); }

    fs::path dir_;
    std::string out_;
    std::string err_;
};

TEST_F(EvidenceCli, ExportRecordIsVerifiedBySha256sumAndReplayedByteForByte) {
    const std::string out = path("frame.jpg");
    ASSERT_EQ(cli("export " + path("demo.trk") + " --position 4 --scale 1 --pair-fields -o " + out +
                  " --case 'K 17/26' --examiner 'Ann Smith'"),
              0)
        << err_;
    const json record = readJson(out + ".json");
    EXPECT_EQ(record["track"]["sha256"], sha256sum(path("demo.trk")));
    EXPECT_EQ(record["track"]["size"], fs::file_size(path("demo.trk")));
    EXPECT_EQ(record["output"]["sha256"], sha256sum(out));
    EXPECT_EQ(record["output"]["format"], "jpg");
    EXPECT_EQ(record["case"], "K 17/26");
    EXPECT_EQ(record["examiner"], "Ann Smith");
    EXPECT_EQ(record["picture"]["position"], 4);
    EXPECT_EQ(record["picture"]["condition"], "intact");
    EXPECT_EQ(record["picture"]["checksum"]["state"], "match");
    EXPECT_EQ(record["view"]["scaleStep"], 1);
    EXPECT_EQ(record["view"]["pairShown"], true);
    EXPECT_TRUE(record["history"].empty());
    EXPECT_FALSE(record["timeZone"]["name"].get<std::string>().empty());

    const std::string again = path("again.jpg");
    // The replay names only the track and the record, so position, scale and field pairing have to
    // come out of the JSON for the bytes to agree.
    EXPECT_EQ(cli("export " + path("demo.trk") + " --steps " + out + ".json -o " + again), 0)
        << err_;
    EXPECT_EQ(readText(again), readText(out));
    EXPECT_TRUE(fs::exists(again + ".json"));
}

TEST_F(EvidenceCli, ReplayNamesTheHashThatDiffers) {
    const std::string out = path("frame.bmp");
    ASSERT_EQ(cli("export " + path("demo.trk") + " --position 2 -o " + out), 0) << err_;
    json record = readJson(out + ".json");

    // Another picture under the same record: the result's hash differs.
    record["picture"]["position"] = 3;
    std::ofstream(path("moved.json")) << record.dump();
    // Status 1 means the replay ran but did not confirm the record; the picture is written all the
    // same, since its hash is taken below.
    EXPECT_EQ(cli("export " + path("demo.trk") + " --steps " + path("moved.json") + " -o " +
                  path("r1.bmp")),
              1);
    // Copied because sha256sum() in the next check runs a command of its own and replaces err_.
    std::string why = err_;
    EXPECT_NE(why.find("result's SHA-256 is " + sha256sum(path("r1.bmp"))), std::string::npos)
        << why;

    // A changed track: its hash differs, the picture may still match.
    fs::copy_file(path("demo.trk"), path("changed.trk"));
    {
        // Opening for both reading and writing keeps the contents, so only the last byte, at size
        // - 1, is overwritten and the length stays as it was. The inner block closes the stream,
        // which flushes the byte before the program reads the file.
        std::fstream track(path("changed.trk"), std::ios::in | std::ios::out | std::ios::binary);
        track.seekp(static_cast<std::streamoff>(fs::file_size(path("changed.trk")) - 1));
        track.put('\x5A');
    }
    EXPECT_EQ(
        cli("export " + path("changed.trk") + " --steps " + out + ".json -o " + path("r2.bmp")), 1);
    why = err_;
    EXPECT_NE(why.find("track's SHA-256 is " + sha256sum(path("changed.trk"))), std::string::npos)
        << why;
}

TEST_F(EvidenceCli, HostileRecordsAreOneLineErrors) {
    // JSON that breaks off, JSON that is no object, an object with nothing but its kind, and
    // arrays nested 50000 deep, which could exhaust the stack of a parser that recurses per level.
    const std::string cases[] = {"{", "[]", "{\"record\": \"export\"}",
                                 std::string(50000, '[') + std::string(50000, ']')};
    for (const std::string& text : cases) {
        std::ofstream(path("bad.json")) << text;
        EXPECT_EQ(cli("export " + path("demo.trk") + " --steps " + path("bad.json") + " -o " +
                      path("x.bmp")),
                  2);
        EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << err_;
        EXPECT_FALSE(fs::exists(path("x.bmp")));
    }
    EXPECT_EQ(cli("export " + path("demo.trk") + " --steps " + path("bad.json") +
                  " --position 1 -o " + path("x.bmp")),
              2);
}

TEST_F(EvidenceCli, RecordsBesideEveryExportUnlessAskedNot) {
    ASSERT_EQ(cli("export-all " + path("demo.trk") + " -o " + path("all") + " --every 5"), 0)
        << err_;
    for (const char* name : {"picture_0.bmp", "picture_5.bmp", "picture_10.bmp"}) {
        const std::string picture = (dir_ / "all" / name).string();
        const json record = readJson(picture + ".json");
        EXPECT_EQ(record["output"]["sha256"], sha256sum(picture)) << name;
    }
    ASSERT_EQ(
        cli("export " + path("demo.trk") + " --position 1 --no-record -o " + path("plain.bmp")), 0);
    EXPECT_FALSE(fs::exists(path("plain.bmp.json")));
    ASSERT_EQ(cli("export " + path("demo.trk") + " --position 1 -o - > " + path("std.bmp")), 0);
    EXPECT_FALSE(fs::exists(path("-.json")));
}

TEST_F(EvidenceCli, TheTrackIsNeverReplacedByAnExport) {
    const std::string track = path("demo.trk");
    const std::string before = sha256sum(track);
    ASSERT_EQ(cli("export " + track + " --position 1 -o " + path("one.bmp")), 0) << err_;
    const std::string alias = path("alias.trk");
    // The link has another name but leads to the same file, so comparing the path texts alone
    // would miss it.
    fs::create_symlink(track, alias);
    const std::string commands[] = {
        "export " + track + " --position 1 -o " + alias,
        "export " + track + " --steps " + path("one.bmp.json") + " -o " + track,
    };
    for (const std::string& command : commands) {
        EXPECT_EQ(cli(command), 2) << command;
        // The message is checked before the hash, because sha256sum() overwrites err_.
        EXPECT_NE(err_.find("is the track itself"), std::string::npos) << err_;
        EXPECT_EQ(sha256sum(track), before) << command;
    }
    EXPECT_FALSE(fs::exists(track + ".json"));
}

TEST_F(EvidenceCli, ReportFlagsTheKnownAnomaliesAndExitsWithAFinding) {
    const std::string out = path("report.json");
    // Status 1 is a finding, not a failure: the report is still written and is read back next.
    EXPECT_EQ(cli("report " + path("anomalies.trk") + " -o " + out + " --examiner Ann"), 1) << err_;
    const json report = readJson(out);
    EXPECT_EQ(report["track"]["sha256"], sha256sum(path("anomalies.trk")));
    EXPECT_EQ(report["track"]["slotCount"], 20);
    EXPECT_EQ(report["track"]["slotsInFile"], 16);
    EXPECT_EQ(report["pictures"].size(), 16u);
    std::vector<std::string> kinds;
    for (const json& a : report["anomalies"]) {
        kinds.push_back(a["kind"]);
    }
    const std::vector<std::string> expected = {"gap",     "duplicate-time", "clock-back", "gap",
                                               "altered", "unreadable",     "beyond-file"};
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(report["summary"]["altered"], 1);
    EXPECT_EQ(report["summary"]["unreadable"], 1);
    EXPECT_EQ(report["summary"]["intact"], 14);
    // The pictures are listed from position 0 without holes, so index 13 is position 13.
    const json& altered = report["pictures"][13];
    EXPECT_EQ(altered["condition"], "altered");
    EXPECT_NE(altered["storedChecksum"], altered["computedChecksum"]);

    // The first eight positions are clean: exit 0, no anomaly.
    EXPECT_EQ(cli("report " + path("anomalies.trk") + " --to 7 -o -"), 0) << err_;
    const json clean = json::parse(out_);
    EXPECT_TRUE(clean["anomalies"].empty());
    EXPECT_EQ(clean["range"]["to"], 7);
}

TEST_F(EvidenceCli, ReportAsPdfA) {
#ifndef VIDORIA_PDF_REPORTS
    GTEST_SKIP() << "a build without Qt writes JSON reports only";
#endif
    const std::string out = path("report.pdf");
    EXPECT_EQ(cli("report " + path("anomalies.trk") + " -o " + out), 1) << err_;
    // Status 1 comes from the anomalies alone; an empty err_ shows that neither the program nor
    // its libraries printed a warning.
    EXPECT_TRUE(err_.empty()) << err_;
    const std::string pdf = readText(out);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_NE(pdf.find("pdfaid:part=\"1\""), std::string::npos);
    EXPECT_EQ(cli("report " + path("anomalies.trk") + " -o " + path("report.txt")), 2);
    EXPECT_EQ(cli("report " + path("anomalies.trk") + " --start 'yesterday' -o " + out), 2);
}

TEST_F(EvidenceCli, TimelineAsPngAndSvgOrOneLineWithoutTheToolkit) {
#ifndef VIDORIA_PDF_REPORTS
    EXPECT_EQ(cli("timeline " + path("anomalies.trk") + " -o " + path("t.png")), 2);
    EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << err_;
    GTEST_SKIP() << "a build without Qt draws no timeline";
#endif
    // The damaged pictures are a finding; the first eight pictures are clean.
    EXPECT_EQ(cli("timeline " + path("anomalies.trk") + " -o " + path("t.png") +
                  " --width 800 --height 240"),
              1)
        << err_;
    EXPECT_TRUE(err_.empty()) << err_;
    const std::string png = readText(path("t.png"));
    // Has to hold before the header is indexed, as the checks below reach up to png[23].
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // Width and height stand big-endian at bytes 16 and 20.
    EXPECT_EQ(static_cast<uint8_t>(png[18]) * 256 + static_cast<uint8_t>(png[19]), 800);
    // The low two bytes are enough for sizes below 65536: 800 is 3 * 256 + 32, and 240 is 0 * 256
    // + 240. The cast matters because char may be signed, which would turn 240 into -16.
    EXPECT_EQ(static_cast<uint8_t>(png[22]) * 256 + static_cast<uint8_t>(png[23]), 240);
    EXPECT_EQ(cli("timeline " + path("anomalies.trk") + " --to 7 -o " + path("t.svg")), 0) << err_;
    EXPECT_NE(readText(path("t.svg")).find("<svg"), std::string::npos);
    // This stretch holds positions 2 to 5, which have no finding, so the status is 0. The quotes
    // keep date and time together as one argument.
    EXPECT_EQ(cli("timeline " + path("anomalies.trk") +
                  " --start '2005-07-15 12:00:02' --end "
                  "'2005-07-15 12:00:05' -o " +
                  path("t.svg")),
              0)
        << err_;

    EXPECT_EQ(cli("timeline " + path("anomalies.trk") + " -o " + path("t.pdf")), 2);
    EXPECT_EQ(cli("timeline " + path("anomalies.trk") + " -o " + path("t.png") + " --width 5"), 2);
    EXPECT_EQ(cli("timeline " + path("anomalies.trk") + " --end never -o " + path("t.png")), 2);
    EXPECT_EQ(cli("timeline " + path("missing.trk") + " -o " + path("t.png")), 2);
    EXPECT_EQ(cli("timeline " + path("anomalies.trk") + " -o " + path("no/dir/t.png")), 2);
    // err_ holds the output of the last command only, so this counts the lines of the missing
    // folder's error.
    EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << err_;
}

} // namespace
