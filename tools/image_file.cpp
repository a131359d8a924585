/*
 * Encodes a picture with blue, green, red pixels as BMP or PNG in memory and writes the bytes to a
 * file. writePicture chooses the format from the path and calls one of the two encoders, which
 * build on the byte, checksum and chunk helpers. PNG data is stored without compression, and only
 * PNG carries the alpha.
 */
#include "image_file.h"

#include <array>
#include <fstream>

namespace {

// Appends the lowest bytes first, at most four of them: 54 in four bytes becomes 36 00 00 00 in
// hex.
void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void putBe32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The table is built on the first call and kept. The register starts with all bits set and is
// inverted at the end; the text 123456789 gives 0xCBF43926.
uint32_t crc32(const uint8_t* data, size_t size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void putChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    putBe32(out, static_cast<uint32_t>(body.size()));
    // The checksum covers type and body but not the length, so it starts here. The type must have
    // four characters.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    putBe32(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored blocks.
std::vector<uint8_t> zlibStored(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t at = 0;
    // The body runs at least once, so empty input still gets the final block the stream needs.
    do {
        // The length field has 16 bits, so 70000 bytes become blocks of 65535 and 4465. Each
        // length is followed by its complement.
        size_t length = std::min<size_t>(raw.size() - at, 65535);
        bool last = at + length == raw.size();
        out.push_back(last ? 1 : 0);
        putLe(out, static_cast<uint32_t>(length), 2);
        putLe(out, static_cast<uint32_t>(~length & 0xFFFF), 2);
        out.insert(out.end(), raw.begin() + static_cast<ptrdiff_t>(at),
                   raw.begin() + static_cast<ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    // The closing Adler-32 sum is taken over the raw bytes, without block headers, and is written
    // high byte first, unlike the block lengths.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBe32(out, b << 16 | a);
    return out;
}

} // namespace

std::vector<uint8_t> encodeBmp(const BgrPicture& picture) {
    // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and become 16.
    size_t stride = (static_cast<size_t>(picture.width) * 3 + 3) / 4 * 4;
    auto imageSize = static_cast<uint32_t>(stride * picture.height);
    std::vector<uint8_t> out = {'B', 'M'};
    putLe(out, 54 + imageSize, 4);
    putLe(out, 0, 4);
    putLe(out, 54, 4);
    putLe(out, 40, 4);
    putLe(out, static_cast<uint32_t>(picture.width), 4);
    putLe(out, static_cast<uint32_t>(picture.height), 4);
    putLe(out, 1, 2);
    putLe(out, 24, 2);
    putLe(out, 0, 4);
    putLe(out, imageSize, 4);
    putLe(out, 2835, 4);
    putLe(out, 2835, 4);
    putLe(out, 0, 4);
    putLe(out, 0, 4);
    // A positive height in the header means that the bottom row comes first.
    for (int y = picture.height - 1; y >= 0; --y) {
        // Source rows are rowBytes apart, which may be more than the pixels need.
        const uint8_t* row = picture.pixels.data() + picture.rowBytes * y;
        out.insert(out.end(), row, row + picture.width * 3);
        out.resize(out.size() + stride - picture.width * 3, 0);
    }
    return out;
}

std::vector<uint8_t> encodePng(const BgrPicture& picture) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    putBe32(header, static_cast<uint32_t>(picture.width));
    putBe32(header, static_cast<uint32_t>(picture.height));
    // When alpha is present it must hold width times height bytes, without row padding.
    bool withAlpha = !picture.alpha.empty();
    uint8_t colourType = withAlpha ? 6 : 2;                // 8-bit RGBA or RGB
    header.insert(header.end(), {8, colourType, 0, 0, 0}); // no interlace
    putChunk(out, "IHDR", header);
    std::vector<uint8_t> raw;
    for (int y = 0; y < picture.height; ++y) {
        // Every PNG row starts with its filter byte, even when no filter is used.
        raw.push_back(0); // no filter
        const uint8_t* row = picture.pixels.data() + picture.rowBytes * y;
        for (int x = 0; x < picture.width; ++x) {
            // PNG wants red first, so the bytes are swapped.
            raw.insert(raw.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
            if (withAlpha)
                raw.push_back(picture.alpha[static_cast<size_t>(y) * picture.width + x]);
        }
    }
    putChunk(out, "IDAT", zlibStored(raw));
    putChunk(out, "IEND", {});
    return out;
}

// The ending must be .png in lower case; every other path gets a BMP. The size test keeps size() -
// 4 from wrapping on short paths. If the file can't be opened, the result is false.
bool writePicture(const std::string& path, const BgrPicture& picture) {
    bool png = path.size() >= 4 && path.compare(path.size() - 4, 4, ".png") == 0;
    std::vector<uint8_t> bytes = png ? encodePng(picture) : encodeBmp(picture);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}
