// vidoria-seeds DIR: writes the seed corpus of every registered fuzz target into DIR/<target>/.
#include "seed_registry.h"

#include <cstdio>
#include <filesystem>
#include <map>

namespace seeds {

namespace {
// The map lives inside a function so that it is built on first use: the registration objects of
// the seed files run before main, in no fixed order between files.
std::map<std::string, SeedWriter>& registry() {
    static std::map<std::string, SeedWriter> targets;
    return targets;
}
} // namespace

bool registerTarget(const std::string& target, SeedWriter writer) {
    // A second registration under the same name replaces the first.
    registry()[target] = std::move(writer);
    return true;
}

} // namespace seeds

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vidoria-seeds DIR\n");
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    // The map iterates by name, so the order of the output does not depend on which file
    // registered first.
    for (const auto& [target, writer] : seeds::registry()) {
        const std::filesystem::path folder = root / target;
        // With an error code the call does not throw; a folder that could not be made shows up as
        // a failed write of its first seed.
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        int count = 0;
        for (const seeds::NamedInput& input : writer()) {
            if (!testkit::writeFile((folder / input.name).string(), input.bytes)) {
                std::fprintf(stderr, "vidoria-seeds: cannot write %s\n",
                             (folder / input.name).c_str());
                return 1;
            }
            ++count;
        }
        std::printf("%s: %d seeds\n", target.c_str(), count);
    }
    return 0;
}
