// The typed interface of the playback engine: the commands that the windows queue, the search
// request, the undo notice, the messages that the engine posts to the panel window, the panel's
// button identifiers, the tone parameters and the filter kinds.
#pragma once

#include "imaging/filter_stage.h"

#include <cstdint>

enum class PlayerCode : int32_t {
    Nothing = 0, // taken from the queue: the continuing command runs instead
    FirstPicture = 1,
    FastBackward = 2, // refresh only
    PlayBackward = 3,
    StepBackward = 4,
    Stop = 5,
    StepForward = 6,
    PlayForward = 7,
    FastForward = 8, // refresh only
    LastPicture = 9,
    ShowAgain = 10, // re-read and decode the current picture
    Repaint = 11,   // refresh info and presentation without reading
    ToggleFieldPairing = 13,
    SearchRunning = 14,
    SearchEnded = 15,
    SetCameraMask = 16,
    Grey = 17,
    Apply = 18,
    Undo = 19,
    UndoAll = 20,
    SetTone = 22,
    SetFilterKind = 23,
    SetFilterStrength = 24,
    GotoPicture = 25,
    Search = 26,
    Zoom = 27,
    Blackbox = 28,
};

// A local date and time to search for.
struct SearchRequest {
    int32_t day = 0;
    int32_t month = 0;
    int32_t year = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
};

struct ZoomPayload {
    uint8_t zoomIn = 0; // nonzero: in
    double x = 0.0;     // relative to the client area, 0 at the left edge
    double y = 0.0;     // relative to the client area, 0 at the bottom edge
};

// A command code and its payload of at most 24 bytes.
struct PlayerCommand {
    PlayerCode code = PlayerCode::Nothing;
    union Payload {
        uint32_t mask;
        int32_t kind;
        int32_t index;
        double strength;
        double tone[3]; // brightness, contrast, gamma
        SearchRequest search;
        ZoomPayload zoom;
        float box[4]; // x0, y0, x1, y1, relative like the zoom point
    } payload{};
};
static_assert(sizeof(PlayerCommand::Payload) == 24);

// How far an undo has got; the text is lookupText("gfx-undo") at the time of the notice.
struct UndoNotice {
    int32_t current = 0;
    int32_t total = 0;
    char text[32] = {};
};

// Messages posted to the panel window.
inline constexpr uint32_t UM_PICTUREINFO =
    0x401; // payload: PictureInfo (wParam 0) or UndoNotice (wParam 1)
inline constexpr uint32_t UM_BOUNDARY = 0x403;
inline constexpr uint32_t UM_POSITION = 0x404; // lParam: the current picture index
inline constexpr uint32_t UM_SEARCHDONE = 0x405;
inline constexpr uint32_t UM_UNDODONE = 0x407;
// Playing ended by itself before an end of the track: a picture could not be read or decoded.
inline constexpr uint32_t UM_PLAYSTOPPED = 0x408;

// The panel button identifiers that request() understands; any other value queues code 0.
enum class PanelButton : int32_t {
    First = 101,
    FastBackward = 102,
    PlayBackward = 103,
    StepBackward = 104,
    Stop = 105,
    StepForward = 106,
    Play = 107,
    FastForward = 108,
    Last = 109,
    Repaint = 111,
    PictureSize = 112, // handled at once in the calling thread
    FieldView = 114,
    Apply = 129,
    Grey = 130,
    Undo = 131,
    UndoAll = 132,
};

// The tone values that setTone sets from a slider position.
enum class ToneParameter : int32_t { Brightness = 0, Contrast = 1, Gamma = 2 };

// The neighbourhood filters of image processing, and "no filter".
using FilterKind = FilterStage::Kind;
