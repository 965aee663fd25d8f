#pragma once

#include <QPixmap>

namespace korva::plugin {

// The error window's pictures, painted rather than shipped as files so that
// the library carries no resource to register or unregister.
class ErrorArtwork
{
public:
    // Whole-window background: a quiet accent band on the left, white text area.
    static QPixmap background(QSize size);
    // The warning mark beside the message.
    static QPixmap icon(QSize size);
};

} // namespace korva::plugin
