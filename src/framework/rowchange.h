#pragma once

namespace korva::db {
class DataSet;
}

namespace korva::framework {

// Whether the current row of a dataset holds something not yet stored: while
// editing, a field whose text differs from the text it was read with (a large
// object by its bytes); while inserting, any field that is not null, so
// defaults set after the insert count too. False when closed, empty or browsing.
bool rowChanged(const db::DataSet &dataSet);

} // namespace korva::framework
