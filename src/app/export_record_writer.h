// The record the viewer writes beside an exported picture (OUT.json beside OUT): the track's
// identity with its SHA-256 (waited for with a progress dialog while the engine's hashing
// thread still runs), the picture as the engine showed it, its processing history and the
// output's size and SHA-256.
#pragma once

#include "evidence/processing_history.h"
#include "evidence/record_json.h"
#include "export/export_files.h"

#include <string>

class CPlayer;
class QWidget;

// What the export took from the engine while it held the picture.
struct ShownForRecord {
    std::string trackPath; // the track the picture came from
    RecordJson evidence;   // shownPictureEvidence
    ProcessingHistory history;
};

// Writes the record of the picture just written to out. False when the track's hash is not
// available (cancelled, unreadable track, or another track opened since the picture was
// taken) or the record cannot be written.
bool writeViewerExportRecord(QWidget* owner, CPlayer& player, const std::string& out,
                             PictureFormat format, const ShownForRecord& shown);
