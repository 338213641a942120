#pragma once

#include <QString>

namespace pcp063 {

// What a name label beside a code field says when the code is empty or 0
// (every one): the form's own texts, each in the two spellings its labels
// have always used.
inline const QString kAllF = QStringLiteral("<Todas>");
inline const QString kAllM = QStringLiteral("<Todos>");
inline const QString kAllFSpaced = QStringLiteral("< Todas >");
inline const QString kAllMSpaced = QStringLiteral("< Todos >");

} // namespace pcp063
