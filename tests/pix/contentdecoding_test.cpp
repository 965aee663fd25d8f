/*
 * Checks the cap that decodeContent puts on inflated size. A gzip stream of exactly
 * kMaxAnswerBytes zeros decodes in full. One byte more is refused with an EPixHttpException under
 * both the gzip and deflate labels, and the message names the label.
 */
#include "gzipofzeros.h"

#include "pix/contentdecoding.h"
#include "pix/httpclient.h"
#include "pix/pixexception.h"

#include <gtest/gtest.h>

using namespace korva::pix;

namespace {

TEST(ContentDecodingTest, inflatesUpToTheCapAndRefusesBeyondIt)
{
    const QByteArray atTheCap = QByteArray::fromStdString(gzipOfZeros(kMaxAnswerBytes));
    const QByteArray decoded = decodeContent("gzip", atTheCap);
    EXPECT_EQ(decoded.size(), kMaxAnswerBytes);
    EXPECT_EQ(decoded.count('\0'), kMaxAnswerBytes);

    const QByteArray oneByteMore = QByteArray::fromStdString(gzipOfZeros(kMaxAnswerBytes + 1));
    // The same gzip bytes are passed under the deflate label too, and each label must be refused
    // with its own name in the message.
    for (const char *encoding : {"gzip", "deflate"}) {
        SCOPED_TRACE(encoding);
        try {
            decodeContent(encoding, oneByteMore);
            FAIL() << "no error";
        } catch (const EPixHttpException &error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral(
                              "A resposta %1 descomprimida excede 16777216 bytes e foi recusada")
                              .arg(QLatin1String(encoding)));
        }
    }
    // A stream cut in half ends before its end marker, so short input throws instead of yielding a
    // partial result.
    EXPECT_THROW(decodeContent("gzip", atTheCap.left(atTheCap.size() / 2)), EPixHttpException);
}

} // namespace
