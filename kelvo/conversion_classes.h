// The conversion's own transformation classes, declared from the class table
// (kelvo/conversion_classes.def), all of one shape. Each derives from
// QmkTransform without fields of its own, is registered by its class name at
// start-up, is made by its factory Create (also through
// QmkTransform::NewByName), clones itself, answers its catalogue name and
// description, and offers the walker the triggers and requirements of its
// row. Only Transform differs: each class defines it in the file of its
// conversion.
#pragma once

#include "qmk/transform/transform.h"

#define KELVO_CONVERSION_CLASS(Name, Description, ...)                              \
  class Name : public QmkTransform {                                                \
  public:                                                                           \
    /* Named after the class, with the class description. */                        \
    Name();                                                                         \
    static QmkTransform* Create();                                                  \
    QmkTransform* Clone() const override;                                           \
    VString GetName() const override;                                               \
    VString GetDescription() const override;                                        \
    int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override; \
    /* The triggers of the class's row (kelvo/conversion_classes.def). */           \
    const QmkOperSet* Triggers() const override;                                    \
    /* The requirement of the class's row, or null. */                              \
    const QmkOperSet* Requires() const override;                                    \
                                                                                    \
  protected:                                                                        \
    Name(const Name& other) = default;                                              \
  };
#include "kelvo/conversion_classes.def"
#undef KELVO_CONVERSION_CLASS

// Registers the classes (once; also run during static initialisation).
void KelvoRegisterConversionClasses();

// The comment text that opens the lines ZrpUncommentFSCSpecificCode
// uncomments.
extern const char* const KelvoFujitsuCodeStart;
// Whether the files of the program to be converted may hold that text (the
// parser looks for it in every file it reads): when they do not, the class's
// walk is passed over, since it would only read the comments of every node.
// Until it is set the text is taken to be there.
void KelvoSetFujitsuCodeMarked(bool marked);

// The literal images at which PasswordProgramNameToFpasswrdProgramName
// ("PASSWORD") and ZrpDeleteNXXDToCall (".NX" or ".XD" in double quotes, any
// case, kNxXdImageLength characters) can match. While no STR_CONST node of
// such an image has existed since the start of the input file (every image a
// literal gets is watched, see qmk/literal_watch.h), the class has no
// triggers and its walks are passed over.
bool KelvoIsPasswordImage(const VString& image);
constexpr int kNxXdImageLength = 5;
bool KelvoIsNxXdImage(const VString& image);

// The renaming of the names that are Fujitsu keywords (the tree's
// RenameNamesThatAreFujitsuKeywords): its suffix, and what its warning at a
// renamed PROGRAM-ID says of the statements that call the program.
extern const char* const KelvoKeywordSuffix;
extern const char* const KelvoKeywordCallsNote;
// The name that a program named by the text (a CALL or CANCEL literal
// without its quotes) gets from that renaming, compared as it compares
// names: the text in upper case followed by the suffix when it is a
// reserved word or special register of Fujitsu COBOL; empty otherwise.
VString KelvoRenamedProgramName(const VString& text);
// The name the program had before that renaming gave it the name (the name
// without the suffix); the name itself when the renaming did not make it.
VString KelvoNameBeforeKeywordRenaming(const VString& name);
// Whether "NotInitial.txt" lists the program name, or, for a name that the
// renaming made, the name the program has in its ICobol source.
int KelvoNotInitialListsProgram(const VString& name);

// The warning of a conversion: a MSG_WARN message at the first significant
// token of the node into QmkCurrentMessages, only while conv-warn is on.
void KelvoWarning(QmkExpr* node, const VString& text);
