#pragma once

#include <QLocale>
#include <QStringView>
#include <vector>

namespace widgets {

// Each text's place in the order in which QCollator of the locale, with its default
// settings, compares the texts, numbered from 1: texts that the collation holds equal
// share a number, and the numbers leave no gaps. That order is, in the C locale, the
// order of the texts' UTF-16 code units; elsewhere the locale's ICU collation with the
// settings QCollator gives it (normalization on, case and accents told apart,
// punctuation not ignored, digits compared as characters); the empty text comes first.
//
// Each text is collated once, into a key of bytes in one buffer shared by all keys, so
// that ordering many texts compares bytes rather than calling the collator or chasing
// one allocation per key at every comparison.
std::vector<int> collationRanks(const QLocale& locale, const std::vector<QStringView>& texts);

} // namespace widgets
