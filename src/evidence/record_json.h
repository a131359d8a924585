// The JSON type of records and reports: members stay in the order they were written, so that a
// record reads from who wrote it down to the output.
#pragma once

#include <nlohmann/json.hpp>

using RecordJson = nlohmann::ordered_json;
