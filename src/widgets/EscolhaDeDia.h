#pragma once
// One day asked of the user through the shared date picker (widgets/ModalSeletorData.qml): the
// picker opens on `inicial` at noon, offers the days from `minima` (from its first moment) to
// `maxima` (to 23:59) in the interface's locale, and its answer is read as a day in local time.

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

#include <optional>

namespace vindral {

class DialogHost;

struct FaixaDeDias
{
    QDate inicial;
    QDate minima;
    QDate maxima;
};

// The day chosen; none when the picker was dismissed or the host went away.
QCoro::Task<std::optional<QDate>> escolherDia(DialogHost &dialogs, FaixaDeDias faixa, QString localeName);

} // namespace vindral
