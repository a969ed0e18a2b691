/*
 * Runs gpasm over a copy of the two listings and turns its output into a CheckResult. Start
 * records the state of the listings, writes three files into a temporary folder and hands over to
 * m_run; Finished translates how the run ended, reads the messages and the program size, and
 * Finish removes the folder and emits Done. Anything needed from the folder must therefore be read
 * before Finish. ProcessorList makes its own, separate run to learn the processor names.
 */
#include "gpasm_check.h"

#include "editor_state.h"
#include "listing_tally.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

namespace pemra {

namespace {

// Succeeds only if every byte was accepted and flushed. QFile buffers its writes, so without the
// flush a full disk might show only at close, whose failure is not looked at here.
bool WriteFile(const QString& path, const std::string& bytes, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.flush()) {
        error = file.errorString();
        return false;
    }
    file.close();
    return true;
}

}  // namespace

// Written as "neither listing", so a message that names no file counts as well.
bool AboutTheCheckProgram(const AssemblerMessage& message)
{
    return message.file != AssemblerCheck::kCodeFile && message.file != AssemblerCheck::kOffsetFile;
}

QString FindGpasm()
{
    return QStandardPaths::findExecutable(QStringLiteral("gpasm"));
}

QString ProcessorTitle(const QString& name)
{
    // Only the leading p becomes PIC; a name that starts otherwise is just put in capitals.
    if (name.startsWith(QLatin1Char('p')))
        return QStringLiteral("PIC") + name.mid(1).toUpper();
    return name.toUpper();
}

AssemblerCheck::AssemblerCheck(QObject* parent) : QObject(parent)
{
    connect(&m_run, &AssemblerRun::Finished, this, &AssemblerCheck::Finished);
}

AssemblerCheck::~AssemblerCheck()
{
    // gpasm goes before its folder does.
    m_run.Abandon();
    m_folder.reset();
}

QString AssemblerCheck::Folder() const
{
    return m_folder ? m_folder->path() : QString();
}

void AssemblerCheck::Start(const EditorState& state, const QString& gpasm, const QString& processor)
{
    if (m_run.Running())
        return;
    m_result = {};
    m_result.processor = processor;
    m_result.limit = m_limit;
    // The revision and the glyph blocks are taken together from the same listing, so that a later
    // reader can tell whether the block lines still hold.
    m_result.listingRevision = state.ListingsRevision();
    m_result.glyphs = GlyphBlocks::Read(state.CodeListing());

    // Writable only by the user, and removed with everything in it when the run ends.
    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pemra-kontrola-XXXXXX"));
    if (!m_folder->isValid()) {
        m_result.outcome = CheckResult::Outcome::NotWritten;
        m_result.error = m_folder->errorString();
        // Done goes out here before Start returns, so the caller must be ready for it beforehand.
        Finish();
        return;
    }
    const QDir folder(m_folder->path());
    std::size_t dataLines = 0;
    // Only lines that have a data offset count towards the table's size; comments and other lines
    // take no room in it.
    for (std::size_t i = 0; i < state.CodeListing().Count(); ++i)
        dataLines += DataLineOffset(state.CodeListing().Get(i)).has_value() ? 1 : 0;
    m_result.layout = PlaceTable(dataLines);
    QString error;
    // The writes stop at the first failure, so error tells about the file that failed.
    if (!WriteFile(folder.filePath(kCodeFile), state.CodeListing().GetText(), error) ||
        !WriteFile(folder.filePath(kOffsetFile), state.OffsetListing().GetText(), error) ||
        !WriteFile(folder.filePath(kProgramFile), WrapperProgram(m_result.layout, kOffsetFile, kCodeFile), error)) {
        m_result.outcome = CheckResult::Outcome::NotWritten;
        m_result.error = error;
        Finish();
        return;
    }
    // The program is named without a path: gpasm runs inside the folder and finds the listings
    // there by their bare names too.
    m_run.Start(gpasm, {QStringLiteral("-p"), processor, QString::fromLatin1(kProgramFile)}, m_folder->path(),
                m_limit);
}

void AssemblerCheck::Finished(const AssemblerRun::Result& run)
{
    m_result.exitCode = run.exitCode;
    m_result.outputCut = run.outputCut;
    switch (run.end) {
    case AssemblerRun::End::Finished:
        // A normal exit alone does not mean success; gpasm's exit code decides between Assembled
        // and Failed.
        m_result.outcome = run.exitCode == 0 ? CheckResult::Outcome::Assembled : CheckResult::Outcome::Failed;
        break;
    case AssemblerRun::End::Crashed:
        m_result.outcome = CheckResult::Outcome::Crashed;
        break;
    case AssemblerRun::End::TimedOut:
        m_result.outcome = CheckResult::Outcome::TimedOut;
        break;
    case AssemblerRun::End::Cancelled:
        m_result.outcome = CheckResult::Outcome::Cancelled;
        break;
    case AssemblerRun::End::FailedToStart:
        m_result.outcome = CheckResult::Outcome::NotStarted;
        m_result.error = run.error;
        break;
    }
    // The output is parsed for every outcome, so a run that was stopped or crashed still shows
    // what it had said.
    const AssemblerOutput output =
        ParseAssemblerOutput(std::string_view(run.output.constData(), static_cast<std::size_t>(run.output.size())),
                             kMaxMessages);
    m_result.messages = MapMessagesToGlyphs(output.messages, m_result.glyphs, kCodeFile, kOffsetFile);
    m_result.droppedMessages = output.dropped;
    // The counts cover only the messages kept, at most kMaxMessages; the dropped ones are not in
    // them. Each program error is counted in errors too.
    for (const MappedMessage& message : m_result.messages) {
        const bool error = message.message.kind == AssemblerMessage::Kind::Error;
        m_result.errors += error ? 1 : 0;
        m_result.programErrors += error && AboutTheCheckProgram(message.message) ? 1 : 0;
        m_result.warnings += message.message.kind == AssemblerMessage::Kind::Warning ? 1 : 0;
    }
    if (m_result.outcome == CheckResult::Outcome::Assembled) {
        // Only the end of the listing file is read: it may be as large as the listings.
        QFile listing(QDir(m_folder->path()).filePath(QStringLiteral("kontrola.lst")));
        if (listing.open(QIODevice::ReadOnly)) {
            // A file of 10,000 bytes is read from 5,904; one shorter than 4,096 from its start, as
            // max keeps the position from going negative.
            listing.seek(std::max<qint64>(0, listing.size() - 4096));
            const QByteArray tail = listing.readAll();
            m_result.words = ReadProgramWords(std::string_view(tail.constData(), static_cast<std::size_t>(tail.size())));
        }
    }
    Finish();
}

void AssemblerCheck::Finish()
{
    m_folder.reset();
    // A slot may start the next check, which resets m_result; the copy keeps this result whole for
    // the other slots.
    const CheckResult result = m_result;
    emit Done(result);
}

ProcessorList::ProcessorList(QObject* parent) : QObject(parent)
{
    connect(&m_run, &AssemblerRun::Finished, this, [this](const AssemblerRun::Result& result) {
        QStringList names;
        // Any other ending leaves names empty, and Loaded is still emitted, so the receiver gets
        // an answer either way.
        if (result.end == AssemblerRun::End::Finished && result.exitCode == 0) {
            for (const Text& name : ParseProcessorList(
                     std::string_view(result.output.constData(), static_cast<std::size_t>(result.output.size()))))
                names << QString::fromLatin1(name);
        }
        emit Loaded(names);
    });
}

void ProcessorList::Load(const QString& gpasm)
{
    // A second call during a run is dropped; the answer to the first serves both.
    if (!m_run.Running())
        m_run.Start(gpasm, {QStringLiteral("-l14")}, QDir::tempPath(), std::chrono::seconds(10));
}

}  // namespace pemra
