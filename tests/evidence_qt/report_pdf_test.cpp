// The report's PDF: PDF/A-1b on A4, the picture table on pages of its own, and a cancelled
// write that leaves no file behind.
#include "evidence/evidence_track.h"
#include "evidence/qt/report_pdf.h"
#include "evidence/record_identity.h"
#include "evidence/track_report.h"

#include "platform/binary_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Builds a report from the anomaly track held in memory and has writeReportPdf turn it into a PDF,
// which is checked by searching its raw bytes. SetUp runs the whole chain in order: reader, index,
// anomalies, summary, JSON report, each step using results of those before it. The tests pass the
// last four to the writer together.
constexpr const char* kPath = "report-pdf.trk";

class ReportPdf : public ::testing::Test {
protected:
    void SetUp() override {
        bytes_ = evidence_test::anomalyTrack();
        platform::setMemoryFile(kPath, bytes_.data(), bytes_.size());
        reader_.setSalvage(true);
        ASSERT_TRUE(reader_.open(kPath));
        // The largest 32-bit value serves as an open end; build() stops at the end of the
        // recording.
        range_.to = 0x7FFFFFFF;
        ASSERT_TRUE(index_.build(reader_, range_));
        anomalies_ = findAnomalies(index_);
        summary_ = summarize(index_, anomalies_);
        report_ = trackReport(recordIdentity({"test", "1", "case", "examiner"},
                                             {kPath, bytes_.size(), std::string(64, '0')}, 0),
                              reader_, {range_, {}, {}}, index_, anomalies_, summary_);
    }
    void TearDown() override {
        reader_.close();
        platform::setMemoryFile(kPath, nullptr, 0);
    }

    // setMemoryFile gets a bare pointer and a size, so the buffer is a member; declared before
    // reader_, it is also destroyed after it.
    testkit::Bytes bytes_;
    CLocalTrackAccessOrlo reader_;
    IndexRange range_;
    TrackIndex index_;
    std::vector<Anomaly> anomalies_;
    ReportSummary summary_;
    RecordJson report_;
    QTemporaryDir folder_;
};

TEST_F(ReportPdf, WritesPdfAInEveryLanguage) {
    for (const Language language : {Language::German, Language::English, Language::French}) {
        const std::string out = folder_.filePath("report.pdf").toStdString();
        std::string reason;
        ASSERT_TRUE(writeReportPdf(out, {report_, index_, anomalies_, summary_}, reason, language))
            << reason;
        std::ifstream in(out, std::ios::binary);
        const std::string pdf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
        // This search works only while the PDF keeps its metadata uncompressed.
        EXPECT_NE(pdf.find("pdfaid:part=\"1\""), std::string::npos);
        EXPECT_NE(pdf.find("pdfaid:conformance=\"B\""), std::string::npos);
        EXPECT_NE(pdf.find("/MediaBox [0 0 595"), std::string::npos); // A4: 595 x 842 points
        EXPECT_NE(pdf.find("LiberationSans"), std::string::npos);
    }
}

TEST_F(ReportPdf, CancelledWriteLeavesNoFile) {
    // Enough pictures for the table to ask for progress.
    for (int i = 0; i < 10; ++i) {
        // The loop walks a copy, since push_back into the array being walked could invalidate its
        // iterators. Each round doubles the list: 16 pictures become 32, and after ten rounds
        // there are 16 * 1024 = 16384.
        for (const auto& picture : RecordJson(report_["pictures"])) {
            report_["pictures"].push_back(picture);
        }
    }
    const std::string out = folder_.filePath("cancelled.pdf").toStdString();
    std::string reason;
    EXPECT_FALSE(writeReportPdf(out, {report_, index_, anomalies_, summary_}, reason,
                                Language::English, [](int64_t, int64_t) { return false; }));
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
