/*
 * Checks that CManifestSignature::Verify accepts a signature only for the exact key, data and 64
 * signature bytes it was made with. The data function signs one short manifest with a fresh key
 * pair and derives rows from it that each spoil a single input. The test function runs Verify on a
 * row and checks both the result and the reason text.
 */
#include "CTestSigner.h"
#include "state/CManifestSignature.h"

#include <QtTest>

class tst_ManifestSignature : public QObject
{
    Q_OBJECT

private slots:
    void verify_data();
    void verify();
};

void tst_ManifestSignature::verify_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<bool>("valid");

    const CTestSigner signer;
    const CTestSigner other;
    const QByteArray manifest("manifest 1\n");
    const QByteArray signature = signer.Sign(manifest);
    // The rows below build on this signature, so a signer that yields nothing must stop here;
    // otherwise the rows expecting false would pass for the wrong cause.
    QVERIFY(!signer.PublicKey().isEmpty() && signature.size() == 64);
    QByteArray flipped = signature;
    // XOR with 1 turns over the lowest bit only, so the length stays 64 and just the content is
    // wrong.
    flipped[10] = char(flipped.at(10) ^ 1);

    QTest::newRow("signed by the key") << signer.PublicKey() << manifest << signature << true;
    QTest::newRow("empty data signed by the key") << signer.PublicKey() << QByteArray() << signer.Sign(QByteArray())
                                                  << true;
    QTest::newRow("data changed after signing") << signer.PublicKey() << QByteArray("manifest 2\n") << signature
                                                << false;
    QTest::newRow("data one byte longer") << signer.PublicKey() << manifest + ' ' << signature << false;
    QTest::newRow("signed by another key") << signer.PublicKey() << manifest << other.Sign(manifest) << false;
    QTest::newRow("one bit of the signature changed") << signer.PublicKey() << manifest << flipped << false;
    QTest::newRow("signature cut short") << signer.PublicKey() << manifest << signature.left(63) << false;
    QTest::newRow("signature one byte longer") << signer.PublicKey() << manifest << signature + 'x' << false;
    QTest::newRow("no signature") << signer.PublicKey() << manifest << QByteArray() << false;
    QTest::newRow("key is not a key") << QByteArray("not a key") << manifest << signature << false;
    QTest::newRow("no key") << QByteArray() << manifest << signature << false;
    QTest::newRow("key cut short") << signer.PublicKey().chopped(1) << manifest << signature << false;
}

void tst_ManifestSignature::verify()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, signature);
    QFETCH(bool, valid);
    QString reason;
    QCOMPARE(CManifestSignature::Verify(key, data, signature, &reason), valid);
    // The reason must be filled on refusal and stay empty on success.
    QCOMPARE(reason.isEmpty(), valid);
}

QTEST_APPLESS_MAIN(tst_ManifestSignature)
#include "tst_manifestsignature.moc"
