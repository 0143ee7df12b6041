#pragma once
// The answer of the period picker (widgets/ModalSeletorPeriodo.qml): its "inicio" and "fim" as
// days, each a date or a date and time (read in local time); nothing when the picker was closed
// or either end is missing.

#include <QDate>
#include <QVariant>

#include <optional>
#include <utility>

namespace vindral {

std::optional<std::pair<QDate, QDate>> periodoEscolhido(QVariant resposta);

} // namespace vindral
