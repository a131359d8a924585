// Icon resources reach the toolkit as the images their files hold.
#include "panel/qt/resource_image.h"

#include <gtest/gtest.h>

TEST(ResourceImage, EmbeddedIconEqualsItsFileAndAMissingOneIsNull) {
    const QImage embedded = iconResourceImage(205);
    const QImage file(QStringLiteral(VIDORIA_SOURCE_DIR "/resources/icons/205_camera.png"));
    ASSERT_FALSE(file.isNull());
    ASSERT_FALSE(embedded.isNull());
    EXPECT_EQ(embedded.convertToFormat(QImage::Format_ARGB32),
              file.convertToFormat(QImage::Format_ARGB32));

    EXPECT_TRUE(iconResourceImage(9999).isNull());
}
