#pragma once

#include "assembler_check.h"
#include "assembler_run.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QTemporaryDir;

namespace pemra {

class EditorState;

// Where gpasm comes from, for telling the user when it is missing.
inline constexpr char kGpasmPackage[] = "gputils";
// gpasm on PATH, or empty.
QString FindGpasm();

// The processor the check assembles for unless the user chose another.
inline constexpr char kDefaultProcessor[] = "p16f628a";
// "p16f628a" -> "PIC16F628A".
QString ProcessorTitle(const QString& name);

struct CheckResult {
    enum class Outcome { Assembled, Failed, Crashed, TimedOut, Cancelled, NotStarted, NotWritten };
    Outcome outcome = Outcome::NotStarted;
    int exitCode = -1;
    QString processor;
    QString error;  // why it did not start or the files could not be written
    std::chrono::milliseconds limit{};
    TableLayout layout;
    std::optional<ProgramWords> words;
    std::vector<MappedMessage> messages;
    std::size_t droppedMessages = 0;
    bool outputCut = false;
    GlyphBlocks glyphs;             // of the listing as it was checked
    std::uint64_t listingRevision = 0;
    std::size_t errors = 0;
    std::size_t warnings = 0;
    // Of the errors, those gpasm found in the check's own program or in no file: the check's
    // failure, not the listings'.
    std::size_t programErrors = 0;
};

// Whether gpasm's message is about the check's own program (or about no file at all) rather
// than about one of the listings.
bool AboutTheCheckProgram(const AssemblerMessage& message);

// "Skontroluj v assembleri": writes the current pair and the check's program into a private
// temporary folder, runs gpasm there and reads back what it said. The folder is removed when
// the run ends, however it ends.
class AssemblerCheck : public QObject {
    Q_OBJECT

public:
    static constexpr std::size_t kMaxMessages = 500;
    static constexpr std::chrono::milliseconds kDefaultLimit{60000};
    static constexpr char kCodeFile[] = "znaky.kod";
    static constexpr char kOffsetFile[] = "znaky.kod.off";
    static constexpr char kProgramFile[] = "kontrola.asm";

    explicit AssemblerCheck(QObject* parent = nullptr);
    ~AssemblerCheck() override;

    void SetTimeLimit(std::chrono::milliseconds limit) { m_limit = limit; }
    void Start(const EditorState& state, const QString& gpasm, const QString& processor);
    void Cancel() { m_run.Cancel(); }
    bool Running() const { return m_run.Running(); }
    // The folder of the run under way (empty otherwise), for tests that see it go.
    QString Folder() const;

signals:
    void Done(const pemra::CheckResult& result);

private:
    void Finished(const AssemblerRun::Result& run);
    void Finish();

    AssemblerRun m_run;
    std::unique_ptr<QTemporaryDir> m_folder;
    CheckResult m_result;
    std::chrono::milliseconds m_limit = kDefaultLimit;
};

// Asks gpasm once for the mid-range processors it knows ("gpasm -l14").
class ProcessorList : public QObject {
    Q_OBJECT

public:
    explicit ProcessorList(QObject* parent = nullptr);
    void Load(const QString& gpasm);

signals:
    void Loaded(const QStringList& names);

private:
    AssemblerRun m_run;
};

}  // namespace pemra
