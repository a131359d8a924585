// Character device nodes of a test's own, in its temporary folder, for tests that need a
// device as an output (a sink, a full disk). A test never names the machine's /dev entries:
// a fault in the code under test could replace them.
#pragma once

#include <filesystem>
#include <optional>

namespace testkit {

// The kernel's memory devices that tests write to.
enum class MemoryDevice { Null, Full };

// Makes FOLDER/NAME as a node of the device, writable by everyone; nothing when the process
// may not make nodes (not root) or the folder's file system does not open them (nodev).
std::optional<std::filesystem::path> makeDeviceNode(const std::filesystem::path& folder,
                                                    const char* name, MemoryDevice device);

} // namespace testkit
