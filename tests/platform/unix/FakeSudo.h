#pragma once

#include "EnvironmentRestorer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

// Puts the recording stand-in for sudo first on PATH for the lifetime of the object and restores
// the environment afterwards.
class FakeSudo
{
public:
    FakeSudo()
        : m_path("PATH")
    {
        // A failure here leaves m_valid false and returns before the environment is changed, so a
        // test has to check IsValid first.
        if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(QStringLiteral("bin"))
            || !QDir(m_dir.path()).mkpath(QStringLiteral("capture")))
            return;
        const QString sudo = m_dir.filePath(QStringLiteral("bin/sudo"));
        m_valid = QFile::copy(QStringLiteral(FAKESUDO_SCRIPT), sudo)
            && QFile::setPermissions(sudo, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                               | QFileDevice::ExeOther);
        qputenv("PATH", QFile::encodeName(m_dir.filePath(QStringLiteral("bin"))) + ':' + qgetenv("PATH"));
        qputenv("FAKESUDO_LOG", QFile::encodeName(m_dir.filePath(QStringLiteral("calls.log"))));
        qputenv("FAKESUDO_STDIN", QFile::encodeName(m_dir.filePath(QStringLiteral("stdin.log"))));
        qputenv("FAKESUDO_CAPTURE", QFile::encodeName(m_dir.filePath(QStringLiteral("capture"))));
        qunsetenv("FAKESUDO_PASSWORD");
        qunsetenv("FAKESUDO_RUN");
    }
    ~FakeSudo()
    {
        for (const char *name : { "FAKESUDO_LOG", "FAKESUDO_STDIN", "FAKESUDO_CAPTURE", "FAKESUDO_PASSWORD", "FAKESUDO_RUN" })
            qunsetenv(name);
    }
    FakeSudo(const FakeSudo &) = delete;
    FakeSudo &operator=(const FakeSudo &) = delete;

    bool IsValid() const { return m_valid; }
    void SetPassword(const QString &password) { qputenv("FAKESUDO_PASSWORD", password.toUtf8()); }
    void RunCommands() { qputenv("FAKESUDO_RUN", "1"); }
    QStringList Calls() const { return ReadLines(QStringLiteral("calls.log")); }
    QStringList PasswordsRead() const { return ReadLines(QStringLiteral("stdin.log")); }
    // Gives a path whether or not the file exists; an empty name gives the capture folder itself,
    // which callers list.
    QString Captured(const QString &name) const { return m_dir.filePath(QStringLiteral("capture/") + name); }

private:
    QStringList ReadLines(const QString &name) const
    {
        // A log that was never written cannot be opened and reads as no lines, the same as an
        // empty one.
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        QStringList lines;
        while (!stream.atEnd())
            lines << stream.readLine();
        return lines;
    }

    // Declared before m_path, so the folder is removed after m_path has been destroyed.
    QTemporaryDir m_dir;
    EnvironmentRestorer m_path;
    bool m_valid = false;
};

// A fake sudo that runs the commands it is given, and a fresh folder for the test's files.
struct FakeRoot
{
    FakeRoot() { sudo.RunCommands(); }
    bool IsValid() const { return dir.isValid() && sudo.IsValid(); }

    QTemporaryDir dir;
    FakeSudo sudo;
};
