#pragma once

#include <QCoreApplication>

// The translation contexts of the product's texts.

/// Most of the product's own texts, as in Audio::tr("Mono").
class Audio {
    Q_DECLARE_TR_FUNCTIONS(Audio)
};

/// Renaming and naming rules.
class Rename {
    Q_DECLARE_TR_FUNCTIONS(Rename)
};

/// Audio CDs.
class Cd {
    Q_DECLARE_TR_FUNCTIONS(Cd)
};

/// DVD-Audio.
class Dvda {
    Q_DECLARE_TR_FUNCTIONS(Dvda)
};

class Podcast {
    Q_DECLARE_TR_FUNCTIONS(Podcast)
};

/// Short words of text variables: "On", "Off".
class UserVariable {
    Q_DECLARE_TR_FUNCTIONS(UserVariable)
};

/// Short words: "None", "Edit", "Remove".
class General {
    Q_DECLARE_TR_FUNCTIONS(General)
};
