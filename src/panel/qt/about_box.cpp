/*
 * Builds the About box from texts in the chosen language and a licence file embedded in the
 * program's resources, and shows it modally.
 */
#include "panel/qt/about_box.h"

#include "platform/qt/ansi_text.h"

#include <QFile>
#include <QMessageBox>

QString aboutText(Language language) {
    // One arg call fills all three places at once, so a percent sign in a text is not taken for a
    // place.
    return QStringLiteral("Vidoria\n%1 %2\n\n%3")
        .arg(platform::qt::fromAnsi(lookupTextIn("about-version", language)),
             QStringLiteral(VIDORIA_VERSION),
             platform::qt::fromAnsi(lookupTextIn("about-fonts", language)));
}

QString fontLicence() {
    QFile licence(QStringLiteral(":/licences/LICENSE.Liberation"));
    if (!licence.open(QIODevice::ReadOnly)) {
        // The box then has empty details.
        return {};
    }
    return QString::fromUtf8(licence.readAll());
}

void showAbout(QWidget* owner, Language language) {
    QMessageBox box(QMessageBox::Information,
                    platform::qt::fromAnsi(lookupTextIn("about-title", language)),
                    aboutText(language), QMessageBox::Ok, owner);
    box.setDetailedText(fontLicence());
    box.exec();
}
