#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace brenmoor::presentation {

// How long is left, as a person reads it at a glance: "осталось около 20 с", "осталось около
// 3 мин", "осталось около 1 ч 20 мин", and "осталось несколько секунд" at the very end. The
// longer the wait, the coarser the step, so the text does not flicker from tick to tick.
QString timeLeftText(double seconds);

// The whole per cent of a running conversion's declared size read so far: at most 99, as the
// ZIP is still being finished once everything is read; none while no size is declared.
std::optional<int> runningPercent(qint64 done, qint64 total);

// The status detail of a conversion whose archive declared its size:
// "1,20 ГиБ из 4,00 ГиБ · 30 % · осталось около 20 с", without the time while none is known,
// and once all is read "4,00 ГиБ из 4,00 ГиБ · 99 % · дописываем ZIP": what is left then is
// the ZIP's end, whose time the pace of reading does not tell.
QString progressDetail(qint64 done, qint64 total, std::optional<double> secondsLeft);

// How much of a whole a running job has done: "120,0 МиБ из 1,00 ГиБ · 11 %", at most 99 %
// until it has ended; what a save that copies says.
QString shareDetail(qint64 done, qint64 total);

}  // namespace brenmoor::presentation
