// The track's hash on a thread of its own: ready with the file's SHA-256, failed for a file
// that cannot be read, and a new start or a reset forgetting the run before.
#include "evidence/track_hash_job.h"

#include "base/sha256.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

TrackHashJob::Status waitForEnd(const TrackHashJob& job) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    TrackHashJob::Status status = job.status();
    while (status.state == TrackHashJob::State::Running &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        status = job.status();
    }
    return status;
}

TEST(TrackHashJob, HashesOncePerStartAndForgetsOnReset) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vidoria_hash_job_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string big = (dir / "big.bin").string();
    const std::string small = (dir / "small.bin").string();
    std::ofstream(big, std::ios::binary) << std::string(size_t{40} << 20, 'x');
    std::ofstream(small, std::ios::binary) << "abc";

    TrackHashJob job;
    EXPECT_EQ(job.status().state, TrackHashJob::State::Idle);
    job.start(big);
    job.start(small); // cancels the big one without waiting for it
    const TrackHashJob::Status status = waitForEnd(job);
    EXPECT_EQ(status.state, TrackHashJob::State::Ready);
    EXPECT_EQ(status.path, small);
    EXPECT_EQ(status.sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    job.start((dir / "missing.bin").string());
    EXPECT_EQ(waitForEnd(job).state, TrackHashJob::State::Failed);
    job.start(big);
    job.reset();
    EXPECT_EQ(job.status().state, TrackHashJob::State::Idle);
    std::filesystem::remove_all(dir);
}

} // namespace
