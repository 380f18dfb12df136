/*
 * Checks two helpers. The first is Signature: bytes signed with a secret key, checked with public
 * keys, from files, and public keys read from setting text. The second is ChildProcess, which
 * starts a program, tells whether it still runs and ends it.
 */
#include "platform/Signature.h"
#include "platform/ChildProcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace
{

TEST(SignatureTest, OnlyTheSignedBytesUnderTheRightKeyVerify)
{
    const Signature::KeyPair keys = Signature::generateKeyPair();
    const Signature::KeyPair other = Signature::generateKeyPair();
    const QByteArray data("program bytes");
    const QByteArray sig = Signature::sign(data, keys.secretKey);
    EXPECT_TRUE(Signature::verify(data, sig, keys.publicKey));
    EXPECT_FALSE(Signature::verify(data + 'x', sig, keys.publicKey));
    EXPECT_FALSE(Signature::verify(data, sig, other.publicKey));
    // A signature or public key cut short by one byte is refused, not checked as far as it goes.
    EXPECT_FALSE(Signature::verify(data, sig.left(63), keys.publicKey));
    EXPECT_FALSE(Signature::verify(data, sig, keys.publicKey.left(31)));
    QByteArray flipped = sig;
    // A single flipped bit in byte 10 of the signature is enough to refuse it.
    flipped[10] = char(flipped[10] ^ 1);
    EXPECT_FALSE(Signature::verify(data, flipped, keys.publicKey));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();
    QFile s(path + QStringLiteral(".sig"));
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write(sig);
    s.close();
    EXPECT_TRUE(Signature::verifyFile(path, path + QStringLiteral(".sig"), keys.publicKey));
    // A signature file that does not exist makes verifyFile false.
    EXPECT_FALSE(Signature::verifyFile(path, dir.filePath(QStringLiteral("none")), keys.publicKey));
}

TEST(SignatureTest, PublicKeyFromTheSettingText)
{
    const QByteArray key = Signature::generateKeyPair().publicKey;
    // Hex in either case, and base64 after a leading space, all give back the same key bytes.
    EXPECT_EQ(Signature::publicKeyFromText(QString::fromLatin1(key.toHex())), key);
    EXPECT_EQ(Signature::publicKeyFromText(QString::fromLatin1(key.toHex().toUpper())), key);
    EXPECT_EQ(Signature::publicKeyFromText(QStringLiteral(" ") + QString::fromLatin1(key.toBase64())), key);
    // Each of these texts gives an empty key rather than part of one, so callers can test the
    // result with isEmpty.
    for (const char* bad : {"", "abc", "not base64 !!", "AAAA"})
        EXPECT_TRUE(Signature::publicKeyFromText(QLatin1String(bad)).isEmpty()) << bad;
}

TEST(ChildProcessTest, EndsTheProcessItStartedAndNoOther)
{
    auto sleeper = ChildProcess::start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_NE(sleeper, nullptr);
    EXPECT_TRUE(sleeper->running());
    sleeper->terminate();
    // terminate waits for the end: running is already false as soon as it returns.
    EXPECT_FALSE(sleeper->running());
    sleeper->terminate(); // already gone: silent

    auto quick = ChildProcess::start(QStringLiteral("/bin/true"), {});
    ASSERT_NE(quick, nullptr);
    // This program ends by itself, so it is polled up to 100 times 20 ms, about 2 s, before the
    // check.
    for (int i = 0; i < 100 && quick->running(); ++i)
        QThread::msleep(20);
    EXPECT_FALSE(quick->running());
    // A program that cannot be started gives nullptr, not an object that never runs.
    EXPECT_EQ(ChildProcess::start(QStringLiteral("/nonexistent/program"), {}), nullptr);
}

} // namespace
