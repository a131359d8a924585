// Writes the built-in pixel fonts in the 4-bit "FONTS" format: a 20-byte header, 256 glyph
// records of 20 bytes and the glyph pixels. The ARIAL fonts are rendered with FreeType from the
// Liberation fonts; the PIXEL fonts draw their digits as seven-segment shapes and take the other
// characters from a monospaced face rendered without anti-aliasing, so that they read like a
// digital display.
//
// Usage: vidoria-make-fonts OUTPUT_DIR [FONT_DIR]
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Glyph {
    int width = 0;
    int advance = 0;
    int height = 0;
    // Row of the line where the first pixel row lands, counted downwards from the line's top. It
    // can be negative until clipToLine cuts the rows above the line.
    int top = 0;
    std::vector<uint8_t> coverage; // width * height values 0 ... 15, top row first
};

struct Font {
    // Header words in file order: pixel size, line spacing, baseline row.
    std::array<int32_t, 3> info{};
    // Indexed by Windows-1252 byte. Entries that no step fills keep zero sizes and a zero advance,
    // and encodeFont still writes a record for them.
    std::array<Glyph, 256> glyphs;
};

// Unicode code points of the Windows-1252 bytes 0x80 ... 0x9F; 0 where the byte is unassigned.
constexpr std::array<uint16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside 0x80 ... 0x9F a Windows-1252 byte equals its Unicode code point, so only that range
// needs the table: 0x80 gives 0x20AC, while 0xE4 stays 0xE4. A result of 0 marks an unassigned
// byte, which visibleCodes relies on to skip it.
uint32_t unicodeOf(int code) {
    if (code >= 0x80 && code < 0xA0)
        return kCp1252High[code - 0x80];
    return static_cast<uint32_t>(code);
}

// The characters that carry pixels in the ARIAL fonts: every visible Windows-1252 character
// (216 of them); space and no-break space have an advance only.
std::vector<int> visibleCodes() {
    std::vector<int> codes;
    // Codes 33 ... 255 are 223 values; leaving out 127, 160 and the five unassigned bytes gives
    // the 216 that main passes to checkFont.
    for (int code = 33; code < 256; ++code) {
        if (code == 127 || code == 160 || (code >= 0x80 && code < 0xA0 && !unicodeOf(code)))
            continue;
        codes.push_back(code);
    }
    return codes;
}

// Cuts a glyph to the rows 0 ... lineHeight - 1 of its line and drops empty rows at both ends.
void clipToLine(Glyph& glyph, int lineHeight) {
    auto rowEmpty = [&](int row) {
        for (int x = 0; x < glyph.width; ++x)
            if (glyph.coverage[row * glyph.width + x])
                return false;
        return true;
    };
    // Glyph rows are line rows minus top. With top = -2 the first two rows lie above the line, so
    // first is 2; with top = 1, height = 12 and lineHeight = 11 the last kept row is 9, so last
    // (exclusive) is 10.
    int first = std::max(0, -glyph.top);
    int last = std::min(glyph.height, lineHeight - glyph.top);
    while (first < last && rowEmpty(first))
        ++first;
    while (last > first && rowEmpty(last - 1))
        --last;
    // Nothing is left inside the line, or all kept rows are empty. Height 0 makes checkFont leave
    // the glyph out of its count; width and advance stay, so the character still moves the pen.
    if (first >= last) {
        glyph.height = 0;
        glyph.top = 0;
        glyph.coverage.clear();
        return;
    }
    glyph.coverage = std::vector<uint8_t>(glyph.coverage.begin() + first * glyph.width,
                                          glyph.coverage.begin() + last * glyph.width);
    // Moving top by the rows removed keeps the remaining pixels on the same line rows.
    glyph.top += first;
    glyph.height = last - first;
}

// Takes the rendered bitmap of FreeType's glyph slot; the left bearing becomes empty columns
// because the format has no field for it.
Glyph glyphFromSlot(FT_GlyphSlot slot, int baseline) {
    Glyph glyph;
    // FreeType gives advances in 1/64 pixel; adding 32 before the shift rounds to the nearest
    // pixel, so 544 (8.5 pixels) becomes 9.
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bitmap = slot->bitmap;
    // A negative bearing is taken as 0, which shifts the glyph right instead of letting it reach
    // into the previous cell.
    int left = std::max(0, slot->bitmap_left);
    glyph.width = left + static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    // bitmap_top counts upwards from the baseline and top counts downwards from the line's top:
    // baseline 15 and bitmap_top 12 give top 3.
    glyph.top = baseline - slot->bitmap_top;
    glyph.coverage.assign(static_cast<size_t>(glyph.width) * glyph.height, 0);
    for (int y = 0; y < glyph.height; ++y) {
        const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < static_cast<int>(bitmap.width); ++x) {
            int value;
            // Monochrome bitmaps pack eight pixels a byte with the leftmost in the highest bit.
            // Anti-aliased ones hold a byte a pixel, rounded here from 0 ... 255 to 0 ... 15: 128
            // becomes 8, 255 becomes 15, and values up to 8 become 0.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                value = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 15 : 0;
            else
                value = (row[x] * 15 + 127) / 255;
            glyph.coverage[y * glyph.width + left + x] = static_cast<uint8_t>(value);
        }
    }
    return glyph;
}

struct FaceSpec {
    // Joined to the font directory by makeArialFont; FaceRenderer opens the path it is given and
    // takes only size and mode from the spec.
    const char* file;
    int pixelSize;
    bool monochrome;
};

// Owns one FreeType face at a fixed pixel size. The library must outlive it, which holds because
// the font makers keep it as a local and main releases the library only after they return or
// throw.
class FaceRenderer {
public:
    FaceRenderer(FT_Library library, const std::string& path, FaceSpec spec) : spec_(spec) {
        if (FT_New_Face(library, path.c_str(), 0, &face_))
            throw std::runtime_error("cannot open " + path);
        // Width 0 tells FreeType to use the same value as for the height.
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(spec.pixelSize));
    }
    ~FaceRenderer() { FT_Done_Face(face_); }
    // A copy would release the same face twice.
    FaceRenderer(const FaceRenderer&) = delete;
    FaceRenderer& operator=(const FaceRenderer&) = delete;

    // Each load overwrites the face's single glyph slot, so the pixels are copied into a Glyph of
    // their own before the next call. A failed load throws and ends the run, whereas descent skips
    // such a character.
    Glyph render(int code, int baseline) {
        FT_Int32 flags = FT_LOAD_RENDER | (spec_.monochrome ? FT_LOAD_TARGET_MONO : 0);
        if (FT_Load_Char(face_, unicodeOf(code), flags))
            throw std::runtime_error("cannot render character " + std::to_string(code));
        return glyphFromSlot(face_->glyph, baseline);
    }

    // Rows of the deepest descender below the baseline among the given characters.
    int descent(const std::vector<int>& codes) {
        int deepest = 0;
        for (int code : codes) {
            if (FT_Load_Char(face_, unicodeOf(code), FT_LOAD_RENDER))
                continue;
            // Rows in the bitmap minus rows above the baseline: 10 rows with bitmap_top 8 reach 2
            // rows below it. Glyphs that float above the baseline give a negative number, which
            // the starting value 0 outweighs.
            deepest = std::max(deepest, static_cast<int>(face_->glyph->bitmap.rows) -
                                            face_->glyph->bitmap_top);
        }
        return deepest;
    }

    int lineSpacing() const { return static_cast<int>(face_->size->metrics.height >> 6); }

private:
    FaceSpec spec_;
    FT_Face face_ = nullptr;
};

struct ArialSpec {
    const char* name;
    FaceSpec face;
    int lineHeight;
    int largestAdvance;
    std::vector<std::pair<int, int>> advances; // fixed advances of single characters
    // Codes here must be distinct and come from visibleCodes, because main subtracts the list's
    // length from 216 to get the expected glyph count.
    std::vector<int> blank;                    // characters left without pixels
};

// Keeps every advance at or below the font's largest advance and makes sure that one glyph, the
// widest, reaches it: fixed-pitch text takes its cell width from the largest advance.
void settleAdvances(Font& font, int largestAdvance) {
    int widest = 0;
    for (Glyph& glyph : font.glyphs) {
        glyph.advance = std::min(glyph.advance, largestAdvance);
        widest = std::max(widest, glyph.advance);
    }
    // All glyphs tied for the widest advance are raised together. With a largest advance of 16 and
    // a widest of 15, every 15 becomes 16 and narrower glyphs keep their advance.
    for (Glyph& glyph : font.glyphs)
        if (glyph.advance == widest)
            glyph.advance = largestAdvance;
}

Font makeArialFont(FT_Library library, const std::string& fontDir, const ArialSpec& spec) {
    FaceRenderer face(library, fontDir + "/" + spec.face.file, spec.face);
    std::vector<int> codes = visibleCodes();
    // The baseline leaves just enough rows for the deepest descender, but at most a quarter of the
    // line: a line of 19 rows gives up no more than 4, so its baseline is never above row 15.
    // Descenders deeper than that are cut by clipToLine.
    int baseline = spec.lineHeight - std::min(face.descent(codes), spec.lineHeight / 4);
    Font font;
    font.info = {spec.face.pixelSize, face.lineSpacing(), baseline};
    font.glyphs[' '] = face.render(' ', baseline);
    font.glyphs[160] = font.glyphs[' '];
    for (int code : codes) {
        if (std::find(spec.blank.begin(), spec.blank.end(), code) != spec.blank.end())
            continue;
        Glyph glyph = face.render(code, baseline);
        clipToLine(glyph, spec.lineHeight);
        font.glyphs[code] = glyph;
    }
    settleAdvances(font, spec.largestAdvance);
    // Runs after settleAdvances so that a fixed advance is neither capped nor raised. ARIAL8's 'W'
    // stays at 10 although the font's largest advance is 11.
    for (auto [code, advance] : spec.advances)
        font.glyphs[code].advance = advance;
    return font;
}

// Seven-segment shapes for the PIXEL fonts' digits, drawn with 4 x 4 supersampling.
struct Point {
    double x, y;
};
using Polygon = std::vector<Point>;

// The cross product's sign tells on which side of an edge the point lies. Inside a convex polygon
// no two signs differ, whichever way the corners run; a zero, meaning a point on an edge's line,
// decides nothing, so border points count as inside.
bool insideConvex(const Polygon& polygon, double x, double y) {
    bool positive = false, negative = false;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % polygon.size()];
        double cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        positive |= cross > 0;
        negative |= cross < 0;
    }
    return !(positive && negative);
}

Glyph rasterise(const std::vector<Polygon>& shapes, int width, int height, int advance) {
    Glyph glyph;
    glyph.width = width;
    glyph.height = height;
    glyph.advance = advance;
    glyph.coverage.assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel in each direction.
                    double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
                    for (const Polygon& shape : shapes)
                        if (insideConvex(shape, px, py)) {
                            ++hits;
                            // A sample covered by several shapes counts once, which keeps hits at
                            // 16 or below and the result within 4 bits.
                            break;
                        }
                }
            // Rounds 0 ... 16 hits to 0 ... 15: 1 hit gives 1, 8 give 8 and 16 give 15.
            glyph.coverage[y * width + x] = static_cast<uint8_t>((hits * 15 + 8) / 16);
        }
    return glyph;
}

// A bar of thickness t centred on y, whose ends taper at 45 degrees to points at x0 and x1. The
// slanted ends run parallel to those of verticalBar, so neighbouring segments are parted by an
// even diagonal slit.
Polygon horizontalBar(double x0, double x1, double y, double t) {
    return {{x0, y}, {x0 + t / 2, y - t / 2}, {x1 - t / 2, y - t / 2},
            {x1, y}, {x1 - t / 2, y + t / 2}, {x0 + t / 2, y + t / 2}};
}

Polygon verticalBar(double x, double y0, double y1, double t) {
    return {{x, y0}, {x + t / 2, y0 + t / 2}, {x + t / 2, y1 - t / 2},
            {x, y1}, {x - t / 2, y1 - t / 2}, {x - t / 2, y0 + t / 2}};
}

Polygon square(double x, double y, double size) {
    return {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
}

struct PixelSpec {
    const char* name;
    int lineHeight;
    int digitAdvance; // also the font's largest advance
    int digitWidth;
    // Also the baseline, so lineHeight - digitHeight rows remain for descenders: 2 in PIXEL10 and
    // 3 in PIXEL16.
    int digitHeight;
    double stroke;
    int monoPixelSize;
};

// Segments a ... g of a digit: top, upper right, lower right, bottom, lower left, upper left,
// middle.
constexpr std::array<uint8_t, 10> kDigitSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                    0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Bit 0 is segment a and bit 6 is segment g, so 0x06 draws the two right bars of a 1. Centre lines
// lie half a stroke inside the box: with a stroke of 1.4 the left bars cover x = 0 ... 1.4. Every
// result has the full digit box and advance, even a 1, so changing numbers do not shift.
Glyph segmentGlyph(const PixelSpec& spec, uint8_t segments) {
    double t = spec.stroke, w = spec.digitWidth, h = spec.digitHeight, gap = 0.35;
    double left = t / 2, right = w - t / 2, top = t / 2, middle = h / 2, bottom = h - t / 2;
    std::vector<Polygon> shapes;
    if (segments & 0x01)
        shapes.push_back(horizontalBar(left + gap, right - gap, top, t));
    if (segments & 0x02)
        shapes.push_back(verticalBar(right, top + gap, middle - gap, t));
    if (segments & 0x04)
        shapes.push_back(verticalBar(right, middle + gap, bottom - gap, t));
    if (segments & 0x08)
        shapes.push_back(horizontalBar(left + gap, right - gap, bottom, t));
    if (segments & 0x10)
        shapes.push_back(verticalBar(left, middle + gap, bottom - gap, t));
    if (segments & 0x20)
        shapes.push_back(verticalBar(left, top + gap, middle - gap, t));
    if (segments & 0x40)
        shapes.push_back(horizontalBar(left + gap, right - gap, middle, t));
    return rasterise(shapes, spec.digitWidth, spec.digitHeight, spec.digitAdvance);
}

Font makePixelFont(FT_Library library, const std::string& fontDir, const PixelSpec& spec) {
    FaceRenderer face(library, fontDir + "/LiberationMono-Bold.ttf",
                      {"LiberationMono-Bold.ttf", spec.monoPixelSize, true});
    int baseline = spec.digitHeight;
    Font font;
    font.info = {spec.monoPixelSize, spec.lineHeight, baseline};
    // 94 visible ASCII characters and the German umlauts: 100 glyphs with pixels.
    std::vector<int> codes;
    for (int code = 33; code < 127; ++code)
        codes.push_back(code);
    for (int code : {0xC4, 0xD6, 0xDC, 0xE4, 0xF6, 0xFC})
        codes.push_back(code);
    for (int code : codes) {
        Glyph glyph = face.render(code, baseline);
        clipToLine(glyph, spec.lineHeight);
        // Staying one below digitAdvance keeps the rendered characters narrower than the digits,
        // which alone with '-' set the font's largest advance.
        glyph.advance = std::min(glyph.advance, spec.digitAdvance - 1);
        font.glyphs[code] = glyph;
    }
    // Replaces the digits rendered from the face above, as the next steps do for '-', ':' and '.'.
    // These codes are already among the 100, so the glyph count does not change.
    for (int digit = 0; digit < 10; ++digit)
        font.glyphs['0' + digit] = segmentGlyph(spec, kDigitSegments[digit]);
    font.glyphs['-'] = segmentGlyph(spec, 0x40);
    // Dots of the separators sit where the segments' strokes would.
    double t = spec.stroke;
    // The dot starts half a pixel in, so it needs a column more than its rounded-up size: a stroke
    // of 1.4 gives 3 columns and an advance of 4.
    int dotWidth = static_cast<int>(std::ceil(t)) + 1;
    Glyph colon = rasterise({square(0.5, spec.digitHeight * 0.3 - t / 2, t),
                             square(0.5, spec.digitHeight * 0.7 - t / 2, t)},
                            dotWidth, spec.digitHeight, dotWidth + 1);
    Glyph period =
        rasterise({square(0.5, spec.digitHeight - t, t)}, dotWidth, spec.digitHeight, dotWidth + 1);
    for (Glyph* glyph : {&colon, &period}) {
        // Drops the empty rows of the digit-high box. In PIXEL10 the colon keeps rows 2 ... 6 and
        // the period rows 7 and 8, with top moved to match.
        clipToLine(*glyph, spec.lineHeight);
        font.glyphs[glyph == &colon ? ':' : '.'] = *glyph;
    }
    font.glyphs[' '].advance = spec.digitAdvance / 2;
    return font;
}

// Writes all numbers as little-endian 32-bit words, whatever the host's byte order. Pixels are
// collected apart while the records are written, because each record needs the offset of its own
// pixels; they are appended last.
std::vector<uint8_t> encodeFont(const Font& font) {
    std::vector<uint8_t> out;
    auto put = [&](int32_t value) {
        auto bits = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    };
    put(20);
    for (int32_t value : font.info)
        put(value);
    put(4);
    std::vector<uint8_t> pixels;
    for (const Glyph& glyph : font.glyphs) {
        put(glyph.width);
        put(glyph.advance);
        put(glyph.height);
        put(glyph.top);
        // The offset counts from the first glyph record, not from the start of the file: the first
        // glyph's pixels have offset 5120 and stand at byte 5140, after the 20-byte header. A
        // glyph without rows gets the offset at which the next pixels begin.
        put(static_cast<int32_t>(256 * 20 + pixels.size()));
        // Each row starts on a whole byte: a width of 7 takes 4 bytes, the last with a zero low
        // half.
        int rowBytes = (glyph.width + 1) / 2;
        for (int y = 0; y < glyph.height; ++y)
            for (int b = 0; b < rowBytes; ++b) {
                auto at = [&](int x) {
                    return x < glyph.width ? glyph.coverage[y * glyph.width + x] : uint8_t{0};
                };
                // The left pixel of each pair goes into the high half of the byte.
                pixels.push_back(static_cast<uint8_t>(at(2 * b) << 4 | at(2 * b + 1)));
            }
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// Checks the metrics the viewer relies on, computed the way the renderer computes them.
void checkFont(const char* name, const Font& font, int lineHeight, int largestAdvance,
               int glyphsWithPixels) {
    int top = 0, bottom = 0, advance = 0, count = 0;
    for (const Glyph& glyph : font.glyphs) {
        top = std::min(top, glyph.top);
        bottom = std::max(bottom, glyph.top + glyph.height);
        advance = std::max(advance, glyph.advance);
        count += glyph.height > 0;
    }
    // Clipping keeps every top at 0 or more, so top + bottom matches only if some glyph reaches
    // the line's last row. Metrics that no longer fit, for instance from another version of the
    // font files, stop the run here.
    if (top + bottom != lineHeight || advance != largestAdvance || count != glyphsWithPixels)
        throw std::runtime_error(std::string(name) + ": line height " +
                                 std::to_string(top + bottom) + ", largest advance " +
                                 std::to_string(advance) + ", glyphs " + std::to_string(count));
    std::printf("%-10s line height %2d, largest advance %2d, %3d glyphs\n", name, lineHeight,
                largestAdvance, count);
}

void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened also leaves the stream failed, so this one test covers
    // opening and writing.
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [FONT_DIR]\n", argv[0]);
        return 2;
    }
    std::filesystem::path outDir = argv[1];
    std::string fontDir = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/liberation";
    FT_Library library;
    if (FT_Init_FreeType(&library)) {
        std::fprintf(stderr, "cannot start FreeType\n");
        return 1;
    }
    const std::vector<ArialSpec> arialFonts = {
        {"ARIAL6", {"LiberationSans-Regular.ttf", 8, false}, 10, 8, {}, {}},
        {"ARIAL7F", {"LiberationSans-Bold.ttf", 10, false}, 11, 10, {}, {}},
        {"ARIAL7FK", {"LiberationSansNarrow-Bold.ttf", 11, false}, 11, 10, {}, {}},
        {"ARIAL8", {"LiberationSans-Regular.ttf", 11, false}, 13, 11, {{'i', 3}, {'W', 10}}, {}},
        {"ARIAL11FK", {"LiberationSansNarrow-Bold.ttf", 18, false}, 19, 22, {}, {0xAD}},
        {"ARIAL12", {"LiberationSans-Regular.ttf", 16, false}, 19, 16, {}, {}},
    };
    const std::vector<PixelSpec> pixelFonts = {
        {"PIXEL10", 11, 11, 7, 9, 1.4, 13},
        {"PIXEL16", 18, 18, 12, 15, 2.4, 22},
    };
    try {
        std::filesystem::create_directories(outDir);
        // Each font is checked before it is written, so a font that fails leaves no new file,
        // while those finished earlier stay in the directory.
        for (const ArialSpec& spec : arialFonts) {
            Font font = makeArialFont(library, fontDir, spec);
            checkFont(spec.name, font, spec.lineHeight, spec.largestAdvance,
                      216 - static_cast<int>(spec.blank.size()));
            writeFile(outDir / (std::string(spec.name) + ".fnt"), encodeFont(font));
        }
        for (const PixelSpec& spec : pixelFonts) {
            Font font = makePixelFont(library, fontDir, spec);
            checkFont(spec.name, font, spec.lineHeight, spec.digitAdvance, 100);
            writeFile(outDir / (std::string(spec.name) + ".fnt"), encodeFont(font));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vidoria-make-fonts: %s\n", error.what());
        FT_Done_FreeType(library);
        return 1;
    }
    FT_Done_FreeType(library);
    return 0;
}
