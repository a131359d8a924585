// Registration of fuzz seed writers: each file of this folder registers one function that
// writes the seeds of its target.
#pragma once

#include "testkit/track_writer.h"

#include <functional>
#include <string>
#include <vector>

namespace seeds {

// A seed writer returns the named inputs of its target.
struct NamedInput {
    std::string name;
    testkit::Bytes bytes;
};
using SeedWriter = std::function<std::vector<NamedInput>()>;

// Registers the writer of one target; used by static registration objects below.
bool registerTarget(const std::string& target, SeedWriter writer);

} // namespace seeds

#define VIDORIA_SEEDS(target, function)                                                            \
    namespace {                                                                                    \
    const bool registered_##target = seeds::registerTarget(#target, function);                     \
    }
