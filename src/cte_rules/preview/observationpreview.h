#pragma once

#include <QString>

namespace korva::cte_rules {

// Who carries the freight of the document whose observation is previewed.
enum class ObservationCase { Frota, SubcontratadoPF, SubcontratadoPJ, Subcontratante };

// The observation as a document of `kind` would carry it: each known
// placeholder replaced by its sample, the text between a pair of known
// marks kept only where the mark applies to the case, the marks removed.
// A mark without its pair is removed alone; unknown fields stay as typed.
QString renderObservation(const QString &observation, ObservationCase kind);

} // namespace korva::cte_rules
