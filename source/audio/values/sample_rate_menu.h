#pragma once

#include <QVector>

// The user's sample-rate menu: the rates, in hertz, that every list of sample rates offers, kept ascending without
// duplicates. It is a persistent setting ("SampleRateMenuEditor") and becomes the usual rates when it is empty.
// Main thread.

/// 22050, 44100, 48000, 88200, 96000, 176400 and 192000.
const QVector<int32_t>& DefaultSampleRateMenu();
const QVector<int32_t>& GetSampleRateMenu();
/// Sorts and removes duplicates; an empty list becomes the default one.
void SetSampleRateMenu(QVector<int32_t> rates);
/// Adds a positive rate that is missing, and keeps the menu sorted.
void AddSampleRateToMenu(int32_t rate);

/// The rates that audio-file formats offer: the menu at the first call, with 6000, 6053, 8000 and 8117 added where
/// they are missing. It is made once; later changes of the menu do not reach it.
const QVector<int32_t>& GetFileFormatSampleRates();
