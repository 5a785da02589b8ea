/*
 * Runs CDownloadManager against a local HTTP server and checks how a download ends, what it leaves
 * on disk and what it asked for. init gives a test its own folder, server and manager; the test
 * then scripts the server, sets limits or expectations on the manager and starts it. Run does this
 * through the event loop and waits for finished, while tests of cancels and dialogs call or queue
 * execute themselves. finished also comes after a failure, so the outcome is read from m_success
 * and m_failure, and after a success m_url holds the local path in place of the URL. Since an
 * unfinished body may have no name in the folder, some checks look at the open file handles of the
 * process.
 */
#include "CTestHttpServer.h"
#include "CTestProxy.h"
#include "download/CDlProgressBarDlg.h"
#include "download/CDlProgressBarWnd.h"
#include "download/CDownloadManager.h"
#include "download/DownloadFailure.h"
#include "EnvironmentRestorer.h"
#include "FileContents.h"

#include <QNetworkReply>
#include <QPushButton>
#include <QTcpServer>
#include <QtTest>

#include <zlib.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// Puts the working folder back, whatever the test does.
class CurrentDirRestorer
{
public:
    // The folder is noted on construction, so the object has to exist before the test changes the
    // working folder.
    CurrentDirRestorer() : m_dir(QDir::currentPath()) {}
    ~CurrentDirRestorer() { QDir::setCurrent(m_dir); }

private:
    QString m_dir;
};

#ifdef Q_OS_UNIX
// Caps the size of any file this process writes, like a full disk; undone on destruction.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // Past the limit write() fails with EFBIG instead of the process being killed.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Only the soft limit is lowered. A process without special rights may raise that again up
        // to the hard limit, but could not get back a hard limit it had lowered.
        limit.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }
    // Lets the test stop when the cap could not be set; the download would then succeed and prove
    // nothing.
    bool IsActive() const { return m_active; }

private:
    rlimit m_saved{};
    bool m_active = false;
};
#endif

// Gives the same bytes for the same index, so a shorter pattern is the beginning of a longer one.
// The i / 251 term keeps the data from repeating every 256 bytes: byte 0 is 0, but byte 256 is
// 1792 + 1, which is 1 after the cut to eight bits.
QByteArray Pattern(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = static_cast<char>(i * 7 + i / 251);
    return data;
}

// data as a gzip stream, as a server sends it with "Content-Encoding: gzip".
QByteArray Gzip(const QByteArray &data)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own
    // format.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    // deflateBound gives the largest size the result can have, so the single call with Z_FINISH
    // below has room to complete.
    QByteArray out(static_cast<int>(deflateBound(&stream, static_cast<uLong>(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.resize(static_cast<int>(stream.total_out));
    deflateEnd(&stream);
    // An empty array means that compression failed. The caller checks for it, since an empty body
    // would make the test pointless.
    return done ? out : QByteArray();
}

// Hidden files are listed too, so a leftover whose name starts with a dot does not escape the
// checks. Sorting by name makes the result comparable with a fixed list.
QStringList FolderEntries(const QString &path)
{
    return QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The files in path apart from the part that a transfer cut short keeps for its next try.
QStringList FinishedFiles(const QString &path)
{
    QStringList files;
    for (const QString &name : FolderEntries(path)) {
        if (!name.endsWith(QLatin1String(".part")))
            files << name;
    }
    return files;
}

// Size of the largest file this process holds open in folder, named or not yet named.
qint64 LargestOpenFileIn(const QString &folder)
{
    // -1 means that no file in the folder is open, while 0 would be an open file that is still
    // empty. The tests tell the two apart.
    qint64 largest = -1;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // The System filter is needed because QDir counts links whose target cannot be found by name,
    // such as those to deleted files, as system entries.
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        // For a file without a name the kernel still gives a target inside its folder, so
        // comparing the beginning of the path finds it, and the size can be read through the link.
        // The canonical path is used because the kernel reports paths with links resolved, and the
        // slash keeps out folders whose name merely begins the same.
        const QFileInfo link(fds.filePath(fd));
        if (link.symLinkTarget().startsWith(QDir(folder).canonicalPath() + QLatin1Char('/')))
            largest = std::max(largest, link.size());
    }
    return largest;
}

} // namespace

class tst_DownloadManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fetchesIntoFolder();
    void localNames_data();
    void localNames();
    void failures_data();
    void failures();
    void followsRedirects_data();
    void followsRedirects();
    void neverRedirectsToLessSafe_data();
    void neverRedirectsToLessSafe();
    void slowDripIsNotAStall();
    void minimumRate_data();
    void minimumRate();
    void resumesCutDownload_data();
    void resumesCutDownload();
    void keptPartGoesWithOtherFileOrCancel();
    void checkedBody_data();
    void checkedBody();
    void bodyPastExpectedSizeStopsAtOnce();
    void failureCause_data();
    void failureCause();
    void certificateErrorsNamed_data();
    void certificateErrorsNamed();
    void certificateFailures_data();
    void certificateFailures();
    void compressedAnswerIsNeverInflated_data();
    void compressedAnswerIsNeverInflated();
    void throughSystemProxy_data();
    void throughSystemProxy();
    void secondExecuteIsIgnored();
    void unwritableFolder();
    void diskFullRemovesPartialFile();
    void bodyStreamsToPartialFile();
    void cancelNeverFinishesLate();
    void cancelDropsQueuedStart_data();
    void cancelDropsQueuedStart();
    void sizeLimit_data();
    void sizeLimit();
    void cancelWhileViewRepaintsAtFinish();
    void speedText_data();
    void speedText();
    void feedsProgressView();
    void dialogShowsAndCloses();
    void dialogCancelButton();

private:
    // Starts the download the way owners do and waits for its end; true when finished() came.
    bool Run(const QString &url);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CTestHttpServer> m_server;
    // Reset first in cleanup, while the server and the folder that it works with still exist.
    std::unique_ptr<CDownloadManager> m_manager;
    // Ends in a slash, because the local path is this text followed directly by the file name.
    QString m_folder;
};

void tst_DownloadManager::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_dir->isValid(), qPrintable(m_dir->errorString()));
    m_folder = m_dir->path() + QLatin1Char('/');
    m_server = std::make_unique<CTestHttpServer>();
    QVERIFY(m_server->Start());
    m_manager = std::make_unique<CDownloadManager>();
    m_manager->m_folder = m_folder;
}

void tst_DownloadManager::cleanup()
{
    m_manager.reset();
    m_server.reset();
    m_dir.reset();
    // Objects released with deleteLater would otherwise wait for the next event loop and still
    // count as open windows in the check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

// True also for a download that failed, as long as it ended with exactly one finished, no canceled
// and an idle manager. Callers therefore check m_success themselves.
bool tst_DownloadManager::Run(const QString &url)
{
    QSignalSpy finished(m_manager.get(), SIGNAL(finished()));
    QSignalSpy canceled(m_manager.get(), SIGNAL(canceled()));
    // Assigned for each run, because a successful download replaces the URL with the local path.
    m_manager->m_url = url;
    QTimer::singleShot(0, m_manager.get(), SLOT(execute()));
    if (!finished.wait(20000))
        return false;
    // Exactly one end per download.
    QCoreApplication::processEvents();
    // The events processed just before give a second, late finished or canceled the chance to
    // arrive and be counted.
    return finished.count() == 1 && canceled.isEmpty() && m_manager->m_idle;
}

void tst_DownloadManager::fetchesIntoFolder()
{
    // The odd 17 bytes make the last piece differ in size from the others, so a tail that is not
    // written would show.
    const QByteArray body = Pattern(3 * 1024 * 1024 + 17);
    m_server->ServeData(QStringLiteral("Packages/Common.zip"), body);

    QVERIFY(Run(m_server->Url(QStringLiteral("Packages/Common.zip"))));
    QVERIFY(m_manager->m_success);
    QCOMPARE(m_manager->m_url, m_folder + QStringLiteral("Common.zip"));
    QVERIFY(ReadBytes(m_manager->m_url) == body);
    // The listing is compared as a whole, so a partial file left beside the finished one fails
    // too.
    QCOMPARE(FolderEntries(m_folder), QStringList{QStringLiteral("Common.zip")});
}

void tst_DownloadManager::localNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<bool>("emptyFolder");
    QTest::addColumn<QString>("expected");

    QTest::newRow("free name") << "Firmwares.ini" << QStringList() << false << "Firmwares.ini";
    // The number goes before the last suffix and counts up until a name is free: Firmwares.ini and
    // Firmwares.1.ini exist, so the result is Firmwares.2.ini.
    QTest::newRow("taken twice: next number") << "Firmwares.ini" << QStringList{"Firmwares.ini", "Firmwares.1.ini"} << false << "Firmwares.2.ini";
    QTest::newRow("no suffix: no trailing dot") << "docs/README" << QStringList{"README"} << false << "README.1";
    QTest::newRow("only the last suffix counts") << "a/Setup.tar.gz" << QStringList{"Setup.tar.gz"} << false << "Setup.tar.1.gz";
    QTest::newRow("encoded name is decoded") << "My%20Show.zip" << QStringList() << false << "My Show.zip";
    // Decoded, the last part of the URL reads ../../evil.zip. Only what follows the last slash
    // becomes the file name.
    QTest::newRow("encoded slash stays in the folder") << "x/..%2F..%2Fevil.zip" << QStringList() << false << "evil.zip";
    QTest::newRow("no file name, empty folder") << "OEM/halvexa/" << QStringList() << true << "download";
    QTest::newRow("no file name, in a folder") << "OEM/halvexa/" << QStringList() << false << "download";
}

void tst_DownloadManager::localNames()
{
    QFETCH(QString, path);
    QFETCH(QStringList, existing);
    QFETCH(bool, emptyFolder);
    QFETCH(QString, expected);

    CurrentDirRestorer restoreDir;
    // With an empty m_folder the file goes to the working folder. Making that the test's folder
    // lets both cases be checked at the same place.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    for (const QString &name : existing) {
        QFile file(m_folder + name);
        QVERIFY2(file.open(QIODevice::WriteOnly) && file.write("old") == 3, qPrintable(file.errorString()));
    }
    // The server is given the decoded path, while the URL requested below keeps its percent signs.
    m_server->ServeData(QUrl::fromPercentEncoding(path.toUtf8()), "new");
    if (emptyFolder)
        m_manager->m_folder.clear();

    QVERIFY(Run(m_server->Url(path)));
    QVERIFY(m_manager->m_success);
    QCOMPARE(m_manager->m_url, (emptyFolder ? QString() : m_folder) + expected);
    QCOMPARE(ReadBytes(m_folder + expected), QByteArray("new"));
    for (const QString &name : existing)
        QCOMPARE(ReadBytes(m_folder + name), QByteArray("old"));
}

void tst_DownloadManager::failures_data()
{
    QTest::addColumn<QString>("fault");

    QTest::newRow("404") << "404";
    QTest::newRow("500") << "500";
    QTest::newRow("redirect loop") << "loop";
    QTest::newRow("redirect to a local file") << "file";
    QTest::newRow("3xx without a Location") << "bare3xx";
    QTest::newRow("body cut off mid-way") << "cut";
    QTest::newRow("Content-Length longer than the body") << "long";
    QTest::newRow("server stalls") << "stall";
}

void tst_DownloadManager::failures()
{
    QFETCH(QString, fault);

    const QString path = QStringLiteral("Manuals.zip");
    m_server->ServeData(path, Pattern(512 * 1024));
    // The loop redirects the path to itself. The file row points at the test program, a local file
    // that does exist, so a manager that followed the redirect would succeed and fail the test.
    // The long row announces 600 KiB for a body of 512 KiB.
    if (fault == QLatin1String("404"))
        m_server->SetStatus(path, 404);
    else if (fault == QLatin1String("500"))
        m_server->SetStatus(path, 500);
    else if (fault == QLatin1String("loop"))
        m_server->SetRedirect(path, m_server->Url(path));
    else if (fault == QLatin1String("file"))
        m_server->SetRedirect(path, QUrl::fromLocalFile(QCoreApplication::applicationFilePath()).toString());
    else if (fault == QLatin1String("bare3xx"))
        m_server->SetStatus(path, 302);
    else if (fault == QLatin1String("cut"))
        m_server->SetCutAfter(path, 100 * 1024);
    else if (fault == QLatin1String("long"))
        m_server->SetAnnouncedLength(path, 600 * 1024);
    else if (fault == QLatin1String("stall"))
        m_server->SetStallAfter(path, 100 * 1024);
    // Short enough for the stall row to end well within the 20 seconds that Run waits.
    m_manager->m_stallTimeout = 500;

    const QString url = m_server->Url(path);
    QVERIFY(Run(url));
    QVERIFY(!m_manager->m_success);
    // The URL is kept, so that a restart without a new assignment repeats the request.
    QCOMPARE(m_manager->m_url, url);
    // A part kept for a later try is allowed here, since the rows that break off mid-way may leave
    // one. A file under its final name is not.
    QCOMPARE(FinishedFiles(m_folder), QStringList());
}

void tst_DownloadManager::checkedBody_data()
{
    QTest::addColumn<QByteArray>("served");
    QTest::addColumn<bool>("success");

    const QByteArray body = Pattern(700 * 1024 + 3);
    QByteArray changed = body;
    // The size stays right, so only the hash can tell this body from the expected one.
    changed[changed.size() - 1] = char(changed.at(changed.size() - 1) + 1);
    QTest::newRow("as expected") << body << true;
    QTest::newRow("last byte changed") << changed << false;
    QTest::newRow("one byte longer") << body + 'x' << false;
    QTest::newRow("one byte shorter") << body.chopped(1) << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void tst_DownloadManager::checkedBody()
{
    QFETCH(QByteArray, served);
    QFETCH(bool, success);
    const QByteArray body = Pattern(700 * 1024 + 3);
    m_server->ServeData(QStringLiteral("Common.zip"), served);
    // The expectation is the same for all rows; what differs is the body the server sends.
    m_manager->m_expectedSize = body.size();
    m_manager->m_expectedSha256 = QCryptographicHash::hash(body, QCryptographicHash::Sha256);

    const QString url = m_server->Url(QStringLiteral("Common.zip"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A second start with the same expectation, as the owner's retry makes it, checks again.
        QVERIFY(Run(url));
        QCOMPARE(m_manager->m_success, success);
        // A second download after a success would find the name taken and be stored as
        // Common.1.zip, so the repeat is for the failures only.
        if (success)
            break;
        QCOMPARE(m_manager->m_url, url);
        // The full listing is used here: a body that arrived but does not match must not stay as a
        // part either, or the next try would build on wrong bytes.
        QCOMPARE(FolderEntries(m_folder), QStringList());
    }
    if (success)
        QCOMPARE(FolderEntries(m_folder), QStringList{QStringLiteral("Common.zip")});
}

void tst_DownloadManager::bodyPastExpectedSizeStopsAtOnce()
{
    // The server sends more than expected and then keeps the connection open: only a download that
    // stops reading at the expected size ends before the (long) stall timeout.
    m_server->ServeData(QStringLiteral("Drivers.zip"), Pattern(4 * 1024 * 1024));
    // Half of the 4 MiB is sent before the server falls silent, far more than the 1024 bytes
    // expected. Waiting for the stall timeout of ten minutes would exceed the 20 seconds of Run.
    m_server->SetStallAfter(QStringLiteral("Drivers.zip"), 2 * 1024 * 1024);
    m_manager->m_stallTimeout = 600000;
    m_manager->m_expectedSize = 1024;
    // This is the hash of the first 1024 bytes the server sends. A manager that cut the body at
    // the expected size and then compared the hash would report a success, which the test rules
    // out.
    m_manager->m_expectedSha256 = QCryptographicHash::hash(Pattern(1024), QCryptographicHash::Sha256);

    QVERIFY(Run(m_server->Url(QStringLiteral("Drivers.zip"))));
    QVERIFY(!m_manager->m_success);
    QCOMPARE(FolderEntries(m_folder), QStringList());
}

void tst_DownloadManager::failureCause_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("kind");
    // The HTTP status that goes with the cause. It is 0 when no answer came from a server, and 200
    // for the stall and the mismatch, where the answer began well and went wrong later.
    QTest::addColumn<int>("status");

    QTest::newRow("404") << "404" << int(DownloadFailure::HttpStatus) << 404;
    QTest::newRow("503") << "503" << int(DownloadFailure::HttpStatus) << 503;
    QTest::newRow("3xx without a Location") << "bare3xx" << int(DownloadFailure::HttpStatus) << 302;
    QTest::newRow("stall") << "stall" << int(DownloadFailure::TimedOut) << 200;
    QTest::newRow("proxy down") << "proxy" << int(DownloadFailure::ProxyUnreachable) << 0;
    QTest::newRow("connection refused: no more to say") << "refused" << int(DownloadFailure::Network) << 0;
    QTest::newRow("not the listed body") << "mismatch" << int(DownloadFailure::Mismatch) << 200;
}

void tst_DownloadManager::failureCause()
{
    QFETCH(QString, fault);
    QFETCH(int, kind);
    QFETCH(int, status);
    const EnvironmentRestorer proxySetting("http_proxy");
    const EnvironmentRestorer noProxySetting("no_proxy");
    // An exception set on the machine could keep the request away from the proxy that the proxy
    // row needs.
    qunsetenv("no_proxy");
    const QString path = QStringLiteral("Manuals.zip");
    m_server->ServeData(path, Pattern(64 * 1024));
    QString url = m_server->Url(path);
    if (fault == QLatin1String("404") || fault == QLatin1String("503")) {
        m_server->SetStatus(path, fault.toInt());
    } else if (fault == QLatin1String("bare3xx")) {
        m_server->SetStatus(path, 302);
    } else if (fault == QLatin1String("stall")) {
        m_server->SetStallAfter(path, 1024);
        m_manager->m_stallTimeout = 300;
    } else if (fault == QLatin1String("mismatch")) {
        m_manager->m_expectedSize = 64 * 1024;
        // 32 bytes is the length of a SHA-256 hash. The size is announced correctly, so this row
        // fails on the hash alone.
        m_manager->m_expectedSha256 = QByteArray(32, 'x');
    } else {
        // The system picks a free port for the listener, and closing it again gives an address
        // where connections are refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString closedAddress = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
        closed.close();
        // Qt never asks a proxy the way to 127.0.0.1.
        if (fault == QLatin1String("proxy")) {
            qputenv("http_proxy", "http://" + closedAddress.toLatin1());
            // Names under .invalid are reserved and never resolve, so this request depends on the
            // proxy.
            url = QStringLiteral("http://installer-server.invalid:%1/%2").arg(m_server->Port()).arg(path);
        } else {
            url = QStringLiteral("http://%1/%2").arg(closedAddress, path);
        }
    }

    // The warning is also required: Qt Test fails a test when a message announced as ignored does
    // not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Download of .*")));
    QVERIFY(Run(url));
    QVERIFY(!m_manager->m_success);
    QCOMPARE(int(m_manager->m_failure.kind), kind);
    QCOMPARE(m_manager->m_failure.httpStatus, status);
}

void tst_DownloadManager::certificateErrorsNamed_data()
{
    // The errors are kept as plain ints in the table, and certificateErrorsNamed turns them back
    // into QSslError objects.
    QTest::addColumn<QList<int>>("errors");
    QTest::addColumn<int>("kind");

    const int untrusted = QSslError::SelfSignedCertificate;
    QTest::newRow("self-signed") << QList<int>{untrusted} << int(DownloadFailure::CertificateUntrusted);
    QTest::newRow("unknown issuer") << QList<int>{QSslError::UnableToGetLocalIssuerCertificate}
                                    << int(DownloadFailure::CertificateUntrusted);
    QTest::newRow("expired") << QList<int>{QSslError::CertificateExpired} << int(DownloadFailure::CertificateExpired);
    // A clock set back makes a sound certificate look like this.
    QTest::newRow("not yet valid") << QList<int>{QSslError::CertificateNotYetValid} << int(DownloadFailure::CertificateExpired);
    // When several errors come together one cause is named. The untrusted error stands first in
    // this list and the next, yet the other one is reported, so the order in the list does not
    // decide.
    QTest::newRow("expired and untrusted: the clock first") << QList<int>{untrusted, QSslError::CertificateExpired}
                                                           << int(DownloadFailure::CertificateExpired);
    QTest::newRow("another name and untrusted") << QList<int>{untrusted, QSslError::HostNameMismatch}
                                                << int(DownloadFailure::CertificateOtherName);
    QTest::newRow("handshake failed without a certificate error") << QList<int>() << int(DownloadFailure::Network);
}

void tst_DownloadManager::certificateErrorsNamed()
{
    QFETCH(QList<int>, errors);
    QFETCH(int, kind);
    QList<QSslError> sslErrors;
    for (int error : errors)
        sslErrors << QSslError(QSslError::SslError(error));
    // The mapping is called directly, without a connection, which allows combinations of errors
    // that a real certificate could hardly be made to produce.
    QCOMPARE(int(DownloadFailure::FromReply(QNetworkReply::SslHandshakeFailedError, sslErrors, 0).kind), kind);
}

void tst_DownloadManager::certificateFailures_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<int>("kind");

    QTest::newRow("self-signed, not trusted") << "127.0.0.1" << false << int(DownloadFailure::CertificateUntrusted);
    // Trusting the server's own certificate removes the first error, so only the name remains to
    // object to: the server is asked for as localhost.
    QTest::newRow("trusted, for another name") << "localhost" << true << int(DownloadFailure::CertificateOtherName);
}

void tst_DownloadManager::certificateFailures()
{
    QFETCH(QString, host);
    QFETCH(bool, trusted);
    QFETCH(int, kind);
    QTemporaryDir certificateDir;
    QVERIFY2(certificateDir.isValid(), qPrintable(certificateDir.errorString()));
    CTestHttpServer secure;
    if (!secure.EnableTls(certificateDir.path()))
        QSKIP("openssl could not make a test certificate");
    QVERIFY(secure.Start());
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration configuration = saved;
    if (trusted)
        configuration.setCaCertificates(QList<QSslCertificate>{secure.Certificate()});
    QSslConfiguration::setDefaultConfiguration(configuration);
    // The default configuration holds for the whole process. The guard puts it back on every way
    // out, including the early return of a failed check.
    const auto restore = qScopeGuard([&saved] { QSslConfiguration::setDefaultConfiguration(saved); });
    // There is a body to fetch, so a manager that ignored the certificate error would succeed and
    // be noticed.
    secure.ServeData(QStringLiteral("Common.zip"), "secure");

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Download of .*")));
    QVERIFY(Run(QStringLiteral("https://%1:%2/Common.zip").arg(host).arg(secure.Port())));
    QVERIFY(!m_manager->m_success);
    QCOMPARE(int(m_manager->m_failure.kind), kind);
    QCOMPARE(FolderEntries(m_folder), QStringList());
}

void tst_DownloadManager::compressedAnswerIsNeverInflated_data()
{
    QTest::addColumn<bool>("cut");
    QTest::newRow("whole: kept as sent") << false;
    QTest::newRow("shorter than announced: fails") << true;
}

void tst_DownloadManager::compressedAnswerIsNeverInflated()
{
    QFETCH(bool, cut);
    // 64 MiB of zeros in some 64 KiB: inflated, it would be the file.
    const QByteArray bomb = Gzip(QByteArray(64 * 1024 * 1024, '\0'));
    // Gzip reports a failure as an empty array. An empty body would pass through unchanged and
    // prove nothing.
    QVERIFY(!bomb.isEmpty());
    m_server->ServeData(QStringLiteral("Common.zip"), bomb);
    m_server->AddHeader(QStringLiteral("Common.zip"), "Content-Encoding", "gzip");
    // Half the stream is sent although the whole length is announced, so the shortage can be told
    // from the byte count without looking into the gzip data.
    if (cut)
        m_server->SetCutAfter(QStringLiteral("Common.zip"), bomb.size() / 2);

    QVERIFY(Run(m_server->Url(QStringLiteral("Common.zip"))));
    QCOMPARE(m_manager->m_success, !cut);
    if (cut)
        QCOMPARE(FolderEntries(m_folder), QStringList());
    else
        QVERIFY(ReadBytes(m_manager->m_url) == bomb);
    // When the caller sets Accept-Encoding itself, Qt leaves the body as it was sent, even if the
    // answer is marked as gzip. The value tells the server that no compression is wanted.
    QCOMPARE(m_server->RequestHeader(0, "Accept-Encoding"), QByteArray("identity"));
}

void tst_DownloadManager::throughSystemProxy_data()
{
    // "proxy": the test's proxy; "dead": a port nothing listens on; empty: not set.
    QTest::addColumn<QString>("lowerCase");
    QTest::addColumn<QString>("upperCase");
    QTest::newRow("http_proxy") << "proxy" << "";
    QTest::newRow("only HTTP_PROXY: used") << "" << "proxy";
    // The upper-case setting leads nowhere, so the download can succeed only if the lower-case one
    // is used.
    QTest::newRow("http_proxy set too: it wins") << "proxy" << "dead";
}

void tst_DownloadManager::throughSystemProxy()
{
    QFETCH(QString, lowerCase);
    QFETCH(QString, upperCase);
    // Only the proxy knows the server's name, so a download that succeeds went through it.
    const QString host = QStringLiteral("installer-server.invalid");
    CTestProxy proxy;
    proxy.AddHost(host);
    QVERIFY(proxy.Start());
    // The restorers are made before the variables are changed below, and they go out of scope at
    // the end of the test.
    const EnvironmentRestorer settings[] = {EnvironmentRestorer("http_proxy"), EnvironmentRestorer("HTTP_PROXY"),
                                            EnvironmentRestorer("no_proxy"), EnvironmentRestorer("NO_PROXY")};
    // All four are cleared so that the settings of the machine running the tests have no say in
    // the result.
    for (const char *name : {"http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY"})
        qunsetenv(name);
    const auto setting = [&proxy](const QString &value) {
        return value == QLatin1String("proxy") ? "http://127.0.0.1:" + QByteArray::number(proxy.Port())
                                               : QByteArray("http://127.0.0.1:1");
    };
    // An empty cell leaves the variable unset, which is not the same as setting it to an empty
    // text.
    if (!lowerCase.isEmpty())
        qputenv("http_proxy", setting(lowerCase));
    if (!upperCase.isEmpty())
        qputenv("HTTP_PROXY", setting(upperCase));
    const QByteArray body = Pattern(300 * 1024);
    m_server->ServeData(QStringLiteral("Common.zip"), body);

    const QString url = QStringLiteral("http://%1:%2/Common.zip").arg(host).arg(m_server->Port());
    QVERIFY(Run(url));
    QVERIFY(m_manager->m_success);
    QFile file(m_manager->m_url);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    QCOMPARE(file.readAll(), body);
    // A proxy is sent the whole URL, while the server behind it sees only the path. One entry in
    // each log shows that the request took this way once.
    QCOMPARE(proxy.RequestLog(), QStringList{QStringLiteral("GET ") + url});
    QCOMPARE(m_server->RequestLog(), QStringList{QStringLiteral("Common.zip")});
}

void tst_DownloadManager::followsRedirects_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("301") << 301;
    QTest::newRow("302") << 302;
    QTest::newRow("307") << 307;
    QTest::newRow("308") << 308;
}

void tst_DownloadManager::followsRedirects()
{
    QFETCH(int, status);

    // The first hop gives a Location without a host, to be resolved against the current URL; the
    // second gives a complete one. Both use the status of the row.
    m_server->SetRedirect(QStringLiteral("Profiles.zip"), QStringLiteral("/moved/hop"), status);
    m_server->SetRedirect(QStringLiteral("moved/hop"), m_server->Url(QStringLiteral("store/profiles-v2.bin")), status);
    m_server->ServeData(QStringLiteral("store/profiles-v2.bin"), "profiles");

    QVERIFY(Run(m_server->Url(QStringLiteral("Profiles.zip"))));
    QVERIFY(m_manager->m_success);
    // The local name comes from the URL first asked for, not from profiles-v2.bin at the end of
    // the chain.
    QCOMPARE(m_manager->m_url, m_folder + QStringLiteral("Profiles.zip"));
    QCOMPARE(ReadBytes(m_manager->m_url), QByteArray("profiles"));
    // The network layer may repeat a request when the server closes the connection.
    QStringList hops = m_server->RequestLog();
    // A repeated request for the same hop would otherwise lengthen the list; the order of the
    // first visits is kept.
    hops.removeDuplicates();
    QCOMPARE(hops, (QStringList{QStringLiteral("Profiles.zip"), QStringLiteral("moved/hop"), QStringLiteral("store/profiles-v2.bin")}));
}

void tst_DownloadManager::neverRedirectsToLessSafe_data()
{
    QTest::addColumn<bool>("startSecure");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("expected");  // empty: the download fails

    QTest::newRow("https answer") << true << "secure.bin" << QByteArray("secure");
    QTest::newRow("https to https followed") << true << "moved.bin" << QByteArray("secure");
    QTest::newRow("http to https followed") << false << "up.bin" << QByteArray("secure");
    QTest::newRow("https to http refused") << true << "down.bin" << QByteArray();
}

void tst_DownloadManager::neverRedirectsToLessSafe()
{
    QFETCH(bool, startSecure);
    QFETCH(QString, path);
    QFETCH(QByteArray, expected);

    QTemporaryDir certificateDir;
    QVERIFY2(certificateDir.isValid(), qPrintable(certificateDir.errorString()));
    CTestHttpServer secure;
    if (!secure.EnableTls(certificateDir.path()))
        QSKIP("openssl could not make a test certificate");
    QVERIFY(secure.Start());
    // Trust the throw-away certificate for this test only.
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    // Replacing the list of authorities leaves the test certificate as the only one trusted. The
    // guard below puts the old configuration back.
    QSslConfiguration trusting = saved;
    trusting.setCaCertificates(QList<QSslCertificate>{secure.Certificate()});
    QSslConfiguration::setDefaultConfiguration(trusting);
    const auto restore = qScopeGuard([&saved] { QSslConfiguration::setDefaultConfiguration(saved); });

    secure.ServeData(QStringLiteral("secure.bin"), "secure");
    secure.SetRedirect(QStringLiteral("moved.bin"), secure.Url(QStringLiteral("secure.bin")));
    secure.SetRedirect(QStringLiteral("down.bin"), m_server->Url(QStringLiteral("plain.bin")));
    // The member m_server speaks plain HTTP and secure speaks HTTPS, so redirects between the two
    // change the scheme in either direction.
    m_server->SetRedirect(QStringLiteral("up.bin"), secure.Url(QStringLiteral("secure.bin")));
    m_server->ServeData(QStringLiteral("plain.bin"), "plain");

    const QString url = (startSecure ? secure.Url(path) : m_server->Url(path));
    QVERIFY(Run(url));
    QCOMPARE(m_manager->m_success, !expected.isEmpty());
    if (expected.isEmpty()) {
        QCOMPARE(m_manager->m_url, url);
        QCOMPARE(FolderEntries(m_folder), QStringList());
        // Failing afterwards is not enough: the plain server must not even have received the
        // request.
        QVERIFY(!m_server->RequestLog().contains(QStringLiteral("plain.bin")));
    } else {
        QCOMPARE(m_manager->m_url, m_folder + path);
        QCOMPARE(ReadBytes(m_manager->m_url), expected);
    }
}

void tst_DownloadManager::slowDripIsNotAStall()
{
    // Slower in total than the stall limit, but never silent for that long.
    m_server->ServeData(QStringLiteral("Firmwares.ini"), Pattern(1000));
    // Ten pieces of 100 bytes, 60 ms apart, take about 600 ms. That is twice the stall limit of
    // 300 ms, while a single gap is a fifth of it.
    m_server->SetDrip(QStringLiteral("Firmwares.ini"), 100, 60);
    m_manager->m_stallTimeout = 300;

    QVERIFY(Run(m_server->Url(QStringLiteral("Firmwares.ini"))));
    QVERIFY(m_manager->m_success);
    QVERIFY(ReadBytes(m_manager->m_url) == Pattern(1000));
}

void tst_DownloadManager::minimumRate_data()
{
    QTest::addColumn<int>("dripBytes");
    QTest::addColumn<bool>("success");

    // 4 KiB/s over half a second asked for; one piece every 20 ms.
    QTest::newRow("drips below the rate: a stall") << 16 << false;
    // 1024 bytes every 20 ms is about 50 KiB/s, so the 48 KiB take around a second and span more
    // than one window. The row above sends 16 bytes each time, about 800 bytes/s.
    QTest::newRow("slow but above the rate") << 1024 << true;
}

void tst_DownloadManager::minimumRate()
{
    QFETCH(int, dripBytes);
    QFETCH(bool, success);
    // Never silent for long enough to time out.
    m_server->ServeData(QStringLiteral("Drivers.zip"), Pattern(48 * 1024));
    m_server->SetDrip(QStringLiteral("Drivers.zip"), dripBytes, 20);
    // Ten minutes, which leaves the minimum rate as the only rule that can end the slow row: its
    // 3072 pieces would take a minute, longer than Run waits.
    m_manager->m_stallTimeout = 600000;
    m_manager->m_minimumRate = 4 * 1024;
    // In milliseconds. At 4 KiB/s a window has to bring about 2048 bytes; the slow row brings some
    // 400.
    m_manager->m_rateWindow = 500;

    if (!success)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Download of .*")));
    QVERIFY(Run(m_server->Url(QStringLiteral("Drivers.zip"))));
    QCOMPARE(m_manager->m_success, success);
    if (!success) {
        QCOMPARE(int(m_manager->m_failure.kind), int(DownloadFailure::TimedOut));
    }
}

void tst_DownloadManager::resumesCutDownload_data()
{
    QTest::addColumn<QString>("server");
    // The Range header of the retry, and the body bytes the server sends for it.
    QTest::addColumn<bool>("rangeAsked");
    // Whether the retry is answered with the missing bytes alone or with the whole file.
    QTest::addColumn<bool>("restOnly");

    QTest::newRow("entity tag: the rest only") << "etag" << true << true;
    QTest::newRow("modification date: the rest only") << "date" << true << true;
    QTest::newRow("server ignores ranges: the whole again") << "ignores" << true << false;
    QTest::newRow("file changed between tries: the whole new one") << "changed" << true << false;
    QTest::newRow("weak entity tag: the whole again") << "weak" << false << false;
    QTest::newRow("no validator: the whole again") << "none" << false << false;
}

void tst_DownloadManager::resumesCutDownload()
{
    QFETCH(QString, server);
    QFETCH(bool, rangeAsked);
    QFETCH(bool, restOnly);
    const QString path = QStringLiteral("Lin/Qt.zip");
    const QByteArray first = Pattern(2 * 1024 * 1024 + 5);
    m_server->ServeData(path, first);
    // The cut comes after nine tenths, late enough for a good part to have reached the disk.
    m_server->SetCutAfter(path, first.size() * 9 / 10);
    if (server == QLatin1String("date"))
        m_server->SetValidators(path, false, true);
    // The usual validators are switched off. The weak row then gets an entity tag marked W/, which
    // HTTP does not allow for joining byte ranges.
    if (server == QLatin1String("weak") || server == QLatin1String("none"))
        m_server->SetValidators(path, false, false);
    if (server == QLatin1String("weak"))
        m_server->AddHeader(path, "ETag", "W/\"1\"");
    // What is checked is the file as it ends up on the server, so the hash covers every byte kept.
    QByteArray last = first;
    // The new file is taken from the end of a pattern, so its content is shifted by 8 bytes, and
    // it is 4 bytes shorter than the first. Old and new bytes joined together would therefore fail
    // the hash.
    if (server == QLatin1String("changed"))
        last = Pattern(2 * 1024 * 1024 + 9).right(2 * 1024 * 1024 + 1);
    m_manager->m_expectedSize = last.size();
    m_manager->m_expectedSha256 = QCryptographicHash::hash(last, QCryptographicHash::Sha256);

    const QString url = m_server->Url(path);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Download of .*")));
    QVERIFY(Run(url));
    QVERIFY(!m_manager->m_success);
    QCOMPARE(FinishedFiles(m_folder), QStringList());
    // What came before the cut is kept, as far as it reached the download (the network layer may
    // drop the last pieces with the connection).
    const qint64 kept = LargestOpenFileIn(m_folder);
    // How much arrives before the cut varies, so the length is measured and not assumed. Without a
    // usable validator nothing is kept: the function gives -1 and no range is asked for.
    QCOMPARE(kept > 0, rangeAsked);

    // The owner's retry, now with the connection holding.
    m_server->ClearScripts();
    // ClearScripts has just removed the settings for this path, so those that the retry relies on
    // are made again.
    if (server == QLatin1String("date"))
        m_server->SetValidators(path, false, true);
    if (server == QLatin1String("ignores"))
        m_server->SetIgnoreRanges(path);
    if (server == QLatin1String("changed"))
        m_server->ServeData(path, last);
    // From here the log holds the retry alone, which is then request 0 in the checks below.
    m_server->ClearRequestLog();
    QSignalSpy progressed(m_manager.get(), SIGNAL(progressed(qint64, qint64)));
    QVERIFY(Run(url));
    QVERIFY(m_manager->m_success);
    // A run without a window is shown the whole file too, kept part included.
    QVERIFY(!progressed.isEmpty());
    // The kept bytes count as received, so a resumed download also ends at the full size and not
    // at the size of the rest.
    QCOMPARE(progressed.last(), (QVariantList{qint64(last.size()), qint64(last.size())}));
    QCOMPARE(m_manager->m_url, m_folder + QStringLiteral("Qt.zip"));
    QVERIFY(ReadBytes(m_manager->m_url) == last);
    QCOMPARE(FolderEntries(m_folder), QStringList{QStringLiteral("Qt.zip")});

    QCOMPARE(m_server->RequestLog(), QStringList{path});
    // The range starts at the first missing byte and is open at the end: with 1000 bytes kept it
    // reads bytes=1000-.
    QCOMPARE(m_server->RequestHeader(0, "Range"), rangeAsked ? "bytes=" + QByteArray::number(kept) + '-' : QByteArray());
    // If-Range goes with the range, so that the server sends the whole file when it no longer is
    // the one the part came from.
    QCOMPARE(m_server->RequestHeader(0, "If-Range").isEmpty(), !rangeAsked);
    // The server's own count shows what went over the line: the file less the kept bytes in the
    // two rows that resume, the whole of it in the others.
    QCOMPARE(m_server->BodyBytesSent(0), restOnly ? first.size() - kept : qint64(last.size()));
}

void tst_DownloadManager::keptPartGoesWithOtherFileOrCancel()
{
    const QByteArray body = Pattern(512 * 1024);
    m_server->ServeData(QStringLiteral("a.zip"), body);
    m_server->ServeData(QStringLiteral("b.zip"), body);
    m_server->SetCutAfter(QStringLiteral("a.zip"), 300 * 1024);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Download of .*")));
    QVERIFY(Run(m_server->Url(QStringLiteral("a.zip"))));
    // The part may have no name in the folder; its handle is held.
    QVERIFY(LargestOpenFileIn(m_folder) > 0);

    // Another file starts from nothing, and the part of the first is gone.
    m_server->ClearRequestLog();
    // The manager holds at most one part. Starting another file drops it, although the two bodies
    // are equal here, because it belongs to another URL.
    QVERIFY(Run(m_server->Url(QStringLiteral("b.zip"))));
    QVERIFY(m_manager->m_success);
    QCOMPARE(m_server->RequestHeader(0, "Range"), QByteArray());
    QCOMPARE(FolderEntries(m_folder), QStringList{QStringLiteral("b.zip")});
    // The handle has to be closed too, since an unnamed part takes up disk space for as long as it
    // is open.
    QCOMPARE(LargestOpenFileIn(m_folder), qint64(-1));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Download of .*")));
    QVERIFY(Run(m_server->Url(QStringLiteral("a.zip"))));
    QVERIFY(LargestOpenFileIn(m_folder) > 0);
    // A cancel leaves nothing behind, and the next start of the same file asks for all of it.
    m_manager->downloadCanceled();
    // The download had already ended, so this cancel reaches an idle manager and still has to drop
    // the part.
    QCOMPARE(LargestOpenFileIn(m_folder), qint64(-1));
    QCOMPARE(FolderEntries(m_folder), QStringList{QStringLiteral("b.zip")});
    m_server->ClearScripts();
    m_server->ClearRequestLog();
    QCoreApplication::processEvents();
    QVERIFY(Run(m_server->Url(QStringLiteral("a.zip"))));
    QVERIFY(m_manager->m_success);
    QCOMPARE(m_server->RequestHeader(0, "Range"), QByteArray());
}

void tst_DownloadManager::secondExecuteIsIgnored()
{
    m_server->ServeData(QStringLiteral("a.bin"), Pattern(1000));
    // Two pieces 50 ms apart keep the first download running while execute is called again.
    m_server->SetDrip(QStringLiteral("a.bin"), 500, 50);
    m_manager->m_url = m_server->Url(QStringLiteral("a.bin"));
    QSignalSpy finished(m_manager.get(), SIGNAL(finished()));
    m_manager->execute();
    m_manager->execute();
    QVERIFY(finished.wait());
    // A second start that got through would show as a second request, a second finished or a file
    // a.1.bin.
    QCOMPARE(m_server->RequestLog(), QStringList{QStringLiteral("a.bin")});
    QCOMPARE(finished.count(), 1);
    QCOMPARE(FolderEntries(m_folder), QStringList{QStringLiteral("a.bin")});
}

void tst_DownloadManager::unwritableFolder()
{
    m_server->ServeData(QStringLiteral("Common.zip"), "x");
    // The folder is not created on demand. That the file cannot be opened is found out before any
    // request is sent, which the empty log at the end confirms.
    m_manager->m_folder = m_folder + QStringLiteral("missing/");

    QVERIFY(Run(m_server->Url(QStringLiteral("Common.zip"))));
    QVERIFY(!m_manager->m_success);
    // m_url already names the local target when the failure comes, unlike after a failed transfer,
    // where the URL is kept.
    QCOMPARE(m_manager->m_url, m_folder + QStringLiteral("missing/Common.zip"));
    QCOMPARE(m_server->RequestLog(), QStringList());
}

void tst_DownloadManager::diskFullRemovesPartialFile()
{
#ifndef Q_OS_UNIX
    QSKIP("a per-process file size limit exists only on Unix");
#else
    m_server->ServeData(QStringLiteral("Common.zip"), Pattern(2 * 1024 * 1024));
    // Declared outside the block so that the result is checked after the limit is lifted. The
    // limit holds for every file this process writes, a test log included.
    bool finished = false;
    {
        FileSizeLimit limit(256 * 1024);
        QVERIFY(limit.IsActive());
        finished = Run(m_server->Url(QStringLiteral("Common.zip")));
    }
    QVERIFY(finished);
    QVERIFY(!m_manager->m_success);
    QCOMPARE(m_manager->m_url, m_folder + QStringLiteral("Common.zip"));
    // Unlike after a broken connection, no part is kept when writing fails.
    QCOMPARE(FolderEntries(m_folder), QStringList());
#endif
}

void tst_DownloadManager::bodyStreamsToPartialFile()
{
    m_server->ServeData(QStringLiteral("Common.zip"), Pattern(1024 * 1024));
    // The server pauses after 300 KiB with the connection open. At least 256 KiB must be on disk
    // by then, so the body is not held in memory until the end.
    m_server->SetStallAfter(QStringLiteral("Common.zip"), 300 * 1024);
    m_manager->m_stallTimeout = 1000;
    m_manager->m_url = m_server->Url(QStringLiteral("Common.zip"));
    QSignalSpy finished(m_manager.get(), SIGNAL(finished()));
    m_manager->execute();

    // While the body arrives it goes to disk in the destination folder, never under the final name.
    QTRY_VERIFY(LargestOpenFileIn(m_folder) >= 256 * 1024);
    // The final name appears only with a complete file, so nobody can mistake a running download
    // for a finished one.
    QVERIFY(!QFileInfo::exists(m_folder + QStringLiteral("Common.zip")));

    QVERIFY(finished.wait());
    QVERIFY(!m_manager->m_success);
    QCOMPARE(FinishedFiles(m_folder), QStringList());
}

void tst_DownloadManager::cancelNeverFinishesLate()
{
    // Finishes by itself within about 200 ms unless the cancel really stops it.
    m_server->ServeData(QStringLiteral("Vizo.zip"), Pattern(2000));
    m_server->SetDrip(QStringLiteral("Vizo.zip"), 200, 20);
    m_manager->m_url = m_server->Url(QStringLiteral("Vizo.zip"));
    QSignalSpy finished(m_manager.get(), SIGNAL(finished()));
    QSignalSpy canceled(m_manager.get(), SIGNAL(canceled()));
    QSignalSpy requested(m_server.get(), SIGNAL(requested(QString)));
    QTimer::singleShot(0, m_manager.get(), SLOT(execute()));
    // Waiting for the request makes sure that the cancel meets a running transfer and not a start
    // that is still queued.
    QVERIFY(requested.wait());

    m_manager->downloadCanceled();
    // canceled comes within the call itself, and the manager is idle at once. The wait below is
    // three times as long as the whole download would take.
    QCOMPARE(canceled.count(), 1);
    QVERIFY(m_manager->m_idle);
    QVERIFY(!m_manager->m_success);
    QVERIFY(!finished.wait(600));
    QCOMPARE(FolderEntries(m_folder), QStringList());
}

void tst_DownloadManager::cancelDropsQueuedStart_data()
{
    QTest::addColumn<bool>("startAgain");
    QTest::newRow("queued start dropped") << false;
    QTest::newRow("a start queued after the cancel still runs") << true;
}

void tst_DownloadManager::cancelDropsQueuedStart()
{
    QFETCH(bool, startAgain);
    m_server->ServeData(QStringLiteral("Vizo.zip"), Pattern(2000));
    m_manager->m_url = m_server->Url(QStringLiteral("Vizo.zip"));
    QSignalSpy finished(m_manager.get(), SIGNAL(finished()));
    QSignalSpy canceled(m_manager.get(), SIGNAL(canceled()));
    QTimer::singleShot(0, m_manager.get(), SLOT(execute()));
    // No events have been processed since the line above, so the start is still in the queue. The
    // cancel has to drop it and reports canceled although nothing was running.
    m_manager->downloadCanceled();
    QCOMPARE(canceled.count(), 1);
    // Queued after the cancel, so it must run. The earlier start is still dropped, which is why
    // one request is expected and not two.
    if (startAgain)
        QTimer::singleShot(0, m_manager.get(), SLOT(execute()));

    QCOMPARE(finished.wait(1000), startAgain);
    QCOMPARE(m_server->RequestLog().size(), startAgain ? 1 : 0);
    QCOMPARE(m_manager->m_success, startAgain);
    QCOMPARE(canceled.count(), 1);
}

void tst_DownloadManager::sizeLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("received");
    QTest::newRow("exactly the limit: received") << 300 * 1024 << true;
    // The limit itself is allowed and the first byte beyond it is not: 307200 bytes pass, 307201
    // fail.
    QTest::newRow("one byte over: fails, nothing kept") << 300 * 1024 + 1 << false;
    QTest::newRow("far over: fails, nothing kept") << 8 * 1024 * 1024 << false;
}

void tst_DownloadManager::sizeLimit()
{
    QFETCH(int, size);
    QFETCH(bool, received);
    m_server->ServeData(QStringLiteral("Versions.ini"), Pattern(size));
    // No size or hash is expected here, so this limit is the only thing that can stop the
    // download.
    m_manager->m_sizeLimit = 300 * 1024;

    QVERIFY(Run(m_server->Url(QStringLiteral("Versions.ini"))));
    QCOMPARE(m_manager->m_success, received);
    QCOMPARE(FolderEntries(m_folder), received ? QStringList { QStringLiteral("Versions.ini") } : QStringList());
}

void tst_DownloadManager::cancelWhileViewRepaintsAtFinish()
{
    // The view processes events when the download ends; a close of the window delivered there
    // cancels, and then the download must not also report a finish.
    CDlProgressBarWnd view(nullptr);
    m_manager->m_progress = &view;
    m_server->ServeData(QStringLiteral("Vizo.zip"), Pattern(2000));
    m_manager->m_url = m_server->Url(QStringLiteral("Vizo.zip"));
    QSignalSpy finished(m_manager.get(), SIGNAL(finished()));
    QSignalSpy canceled(m_manager.get(), SIGNAL(canceled()));
    m_manager->execute();
    // The end of the body is signalled before the manager handles the finish. The cancel queued
    // here is therefore waiting when the view processes events.
    connect(m_manager->m_reply, &QNetworkReply::readChannelFinished, this, [this] {
        QTimer::singleShot(0, m_manager.get(), SLOT(downloadCanceled()));
    });

    QVERIFY(canceled.wait());
    // The wait covers a finished that is emitted late, after the cancel has already been reported.
    QVERIFY(!finished.wait(300));
    QVERIFY(!m_manager->m_success);
    QCOMPARE(FolderEntries(m_folder), QStringList());
}

void tst_DownloadManager::speedText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");

    QTest::newRow("bytes") << qint64(512) << qint64(1000) << "512.0 bytes/sec";
    QTest::newRow("just under 1 kB/s") << qint64(1023) << qint64(1000) << "1023.0 bytes/sec";
    QTest::newRow("exactly 1024 per second") << qint64(1024) << qint64(1000) << "1.0 kB/s";
    // 25600 bytes in 2000 ms are 12800 a second, and divided by 1024 that gives 12.5. The unit
    // changes at exactly 1024 and 1048576 bytes a second, as the rows around show.
    QTest::newRow("kB") << qint64(25600) << qint64(2000) << "12.5 kB/s";
    QTest::newRow("exactly 1048576 per second") << qint64(1048576) << qint64(1000) << "1.0 MB/s";
    QTest::newRow("MB") << qint64(1363149) << qint64(1000) << "1.3 MB/s";
    // No time has passed, so the speed is infinite. That has to give a text and must not fail as a
    // division by zero.
    QTest::newRow("before a millisecond passed") << qint64(100) << qint64(0) << "inf MB/s";
}

void tst_DownloadManager::speedText()
{
    QFETCH(qint64, bytes);
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(CDownloadManager::SpeedText(bytes, ms), text);
}

void tst_DownloadManager::feedsProgressView()
{
    CDlProgressBarWnd view(nullptr);
    m_manager->m_progress = &view;
    m_server->ServeData(QStringLiteral("Midi.zip"), Pattern(4000));
    m_server->SetDrip(QStringLiteral("Midi.zip"), 1000, 50);

    // The view is emptied when the download ends, so what it showed before has to be collected
    // while the download runs.
    qint64 seenTotal = 0;
    QString seenText;
    QTimer probe;
    connect(&probe, &QTimer::timeout, [&] {
        // A total above zero shows that the view has been fed; before the first progress and after
        // the end it is -1.
        if (view.m_total > 0) {
            seenTotal = view.m_total;
            seenText = view.m_text;
        }
    });
    // The four pieces come 50 ms apart, so looking every 5 ms catches the view several times
    // between them.
    probe.start(5);
    QVERIFY(Run(m_server->Url(QStringLiteral("Midi.zip"))));
    QCOMPARE(seenTotal, qint64(4000));
    QVERIFY2(seenText.endsWith(QLatin1String("/s")) || seenText.endsWith(QLatin1String("/sec")), qPrintable(seenText));
    // The finished download leaves an empty view.
    QCOMPARE(view.m_text, QString());
    QCOMPARE(view.m_total, qint64(-1));
}

void tst_DownloadManager::dialogShowsAndCloses()
{
    QWidget owner;
    m_manager->m_showDialog = true;
    m_manager->m_dialogParent = &owner;
    m_server->ServeData(QStringLiteral("Drivers.zip"), Pattern(3000));
    m_server->SetDrip(QStringLiteral("Drivers.zip"), 1000, 50);
    m_manager->m_url = m_server->Url(QStringLiteral("Drivers.zip"));
    QSignalSpy finished(m_manager.get(), SIGNAL(finished()));
    m_manager->execute();

    // The dialog is there as soon as execute returns, before any data has come.
    QVERIFY(m_manager->m_dialog);
    QCOMPARE(m_manager->m_dialog->parentWidget(), &owner);
    QVERIFY(m_manager->m_dialog->isVisible());
    // The view inside the dialog takes the place of one supplied by the owner.
    QCOMPARE(m_manager->m_progress, m_manager->m_dialog->m_progress);
    // A QPointer turns null when its object is destroyed, which tells a deleted dialog from one
    // that is only hidden.
    QPointer<CDlProgressBarDlg> dialog = m_manager->m_dialog;

    QVERIFY(finished.wait());
    QVERIFY(m_manager->m_success);
    QVERIFY(!m_manager->m_dialog);
    QVERIFY(!m_manager->m_progress);
    // The manager lets go of the dialog at once but leaves its deletion to the event loop, so that
    // is forced here before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog.isNull());
}

void tst_DownloadManager::dialogCancelButton()
{
    m_manager->m_showDialog = true;
    m_server->ServeData(QStringLiteral("Drivers.zip"), Pattern(3000));
    m_server->SetDrip(QStringLiteral("Drivers.zip"), 100, 30);
    m_manager->m_url = m_server->Url(QStringLiteral("Drivers.zip"));
    QSignalSpy finished(m_manager.get(), SIGNAL(finished()));
    QSignalSpy canceled(m_manager.get(), SIGNAL(canceled()));
    m_manager->execute();
    QVERIFY(m_manager->m_dialog);
    QPointer<CDlProgressBarDlg> dialog = m_manager->m_dialog;
    // Once bytes have been shown the transfer is surely running. It takes about 900 ms in all, 30
    // pieces at 30 ms, which leaves time for the click.
    QTRY_VERIFY(m_manager->m_progress->m_received > 0);

    // The click travels from the button through the dialog's cancel to the manager, which closes
    // the dialog while the button's own handler is still running. This is why the deletion has to
    // be deferred.
    QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
    QCOMPARE(canceled.count(), 1);
    QVERIFY(!m_manager->m_dialog);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog.isNull());
    // Longer than the rest of the transfer could take, so a download that went on in the
    // background would be noticed.
    QVERIFY(!finished.wait(1200));
    QCOMPARE(FolderEntries(m_folder), QStringList());
}

QTEST_MAIN(tst_DownloadManager)
#include "tst_downloadmanager.moc"
