#include "framework/tf_entrygrid5.h"

namespace korva::framework {

void TF_EntryGrid5::B_FiltroClick() {}

} // namespace korva::framework
