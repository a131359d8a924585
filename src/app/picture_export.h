// The viewer's export of the picture on screen (the panel's export button): the picture as
// image processing shows it, cut to the zoom region, at its own resolution, written as a
// JPEG or bitmap file by the chosen name's extension. Runs on the user-interface thread and
// reports only through message boxes.
#pragma once

#include "app/panel_hooks.h"
#include "export/export_choice.h"

#include <string>

class CPlayer;
class QWidget;

// Stops playback, asks for the file (remembering the chosen path in state) and writes it.
void exportShownPicture(QWidget* owner, CPlayer& player, ExportState& state,
                        const PanelHooks& hooks = {});

// Writes the engine's shown picture to path and its record to path.json; "exp-nopic" without
// a picture, "exp-damaged" when the picture at the position is damaged and not shown,
// "exp-error" when the file cannot be written, which leaves an existing file unchanged, and
// "exp-recorderror" when the record cannot be (the picture is then written). True when both
// are written.
bool exportPictureTo(CPlayer& player, const std::string& path);
