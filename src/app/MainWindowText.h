#pragma once
// The translation context of the main window's own captions. lupdate's parser loses its place at
// the typed enums of Sdimain.h, so a plain tr() in TAppForm's files would be filed under a context
// the running program never asks for; MainWindowText::tr() names the context itself.
#include <QCoreApplication>

struct MainWindowText {
    Q_DECLARE_TR_FUNCTIONS(MainWindowText)
};
