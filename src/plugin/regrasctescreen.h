#pragma once

#include <QDialog>
#include <QPointer>

namespace korva::plugin {

// The CT-e rules list screen as Ex_F_RegrasCTe opens it. Until the rules
// screens exist an empty list form stands in; createRegrasCTe() and the
// alias below are the one place where the real TF_RegrasCTe plugs in.
using TF_RegrasCTe = QDialog;

// The list screen created last.
extern QPointer<TF_RegrasCTe> F_RegrasCTe;

TF_RegrasCTe *createRegrasCTe();

} // namespace korva::plugin
