// The About box of the panel's menu: the program's version and the licence of the fonts it
// draws the display with, the full licence text among the details.
#pragma once

#include "text/text.h"

#include <QString>

class QWidget;

// The box's main text (version, fonts) in the language.
QString aboutText(Language language);
// The licence of the Liberation fonts, as shipped with the program.
QString fontLicence();
void showAbout(QWidget* owner, Language language);
