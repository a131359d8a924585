// Drawing text needs a QGuiApplication; the command line has none of its own.
#pragma once

#include <QGuiApplication>

#include <memory>

// None when one exists already; otherwise one made on the offscreen platform (unless
// QT_QPA_PLATFORM names another), which lives as long as the pointer. Qt's own notes are
// dropped so that stderr carries one-line errors only.
std::unique_ptr<QGuiApplication> ensureGuiApplication();
