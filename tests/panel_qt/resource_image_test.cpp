// Bitmap resources reach the toolkit as the images their files hold.
#include "panel/qt/resource_image.h"

#include <gtest/gtest.h>

TEST(ResourceImage, EmbeddedBitmapEqualsItsFileAndAMissingOneIsNull) {
    const QImage embedded = bitmapResourceImage(206);
    const QImage file(QStringLiteral(VIDORIA_SOURCE_DIR "/resources/bitmaps/206_logo.bmp"));
    ASSERT_FALSE(file.isNull());
    ASSERT_FALSE(embedded.isNull());
    EXPECT_EQ(embedded.convertToFormat(QImage::Format_RGB32),
              file.convertToFormat(QImage::Format_RGB32));

    EXPECT_TRUE(bitmapResourceImage(9999).isNull());
}
