#pragma once

#include "webservices/soap/safexmlreader.h"

#include <QByteArray>

namespace korva::webservices::soap {

// SOAP-encoding multi-references (SOAP 1.1 section 5): an accessor <x href="#id"/>
// stands for the element that carries id="id", which an RPC server may place once,
// after (or before) the answer, and point to from several accessors. Returns the
// envelope with every such accessor replaced by the value it points to, so that a
// reader meets each value in place, and without the independent elements of the body
// that only served as targets; an envelope without references comes back unchanged.
// Throws SoapError for a reference outside the message, to an id no element carries
// (or that two carry), one that leads back to itself, nesting deeper than a reader
// should follow, and a result larger than maxBytes.
QByteArray resolveMultiRefs(const QByteArray &envelope,
                            qint64 maxBytes = SafeXmlReader::DefaultMaxBytes);

} // namespace korva::webservices::soap
