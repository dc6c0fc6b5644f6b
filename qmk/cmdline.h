// Command-line option records, option tables and the process-wide option
// registry: option words from QMK_TOOL_OPTIONS and the command line write
// straight into the variables the records point at.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "qmk/vstring.h"

struct QmkCommandLineFlag {
  // '-' group heading, 'b' boolean, 'l' keyword selection, 'n' number,
  // 'a' number list, 's' string, 'z' string list; 0 ends a record array.
  char kind = 0;
  const char* name = QmkEmptyString;
  int* value = nullptr;
  VString* choices = nullptr;  // 'l': keywords in index order, ended by an empty VString
  VString* target = nullptr;   // 's' string; 'z' first array element; 'l' optional display texts
  int* count = nullptr;        // 'a', 'z': receives the number of elements
  int max = 0;                 // 'a': capacity; 'z': capacity including the end entry
  const char* help = QmkEmptyString;
  uint32_t toolMask = 0;
  // 'a', 'z': what the elements are, for the message that gives the limit
  // ("directories" in "-copylib-dir takes at most 11 directories").
  const char* elements = "elements";

  QmkCommandLineFlag() = default;
  QmkCommandLineFlag(char kind, const char* name, int* value, VString* choices, VString* target, int* count, int max,
                     const char* help);
  QmkCommandLineFlag(char kind, const char* name, int* value, VString* choices, VString* target, int* count, int max,
                     const char* help, uint32_t toolMask);

  // The record with the name of its elements, for a table of records.
  QmkCommandLineFlag& Elements(const char* noun) {
    elements = noun;
    return *this;
  }

  // The record in the form in which it is typed ("-warnings", "-lang=mf").
  void PrintCLFlagShort(std::ostream& os) const;
};

class QmkCommandLineFlags {
public:
  static constexpr int kMaxFlags = 1000;

  int count = 0;
  QmkCommandLineFlag flags[kMaxFlags + 1];  // one end record after the last used one

  QmkCommandLineFlags() = default;
  QmkCommandLineFlags(const QmkCommandLineFlag& f0, const QmkCommandLineFlag& f1, const QmkCommandLineFlag& f2,
                      const QmkCommandLineFlag& f3, const QmkCommandLineFlag& f4, const QmkCommandLineFlag& f5,
                      const QmkCommandLineFlag& f6, const QmkCommandLineFlag& f7, const QmkCommandLineFlag& f8,
                      const QmkCommandLineFlag& f9);

  // This table becomes the records of the array whose mask shares a bit with mask.
  void QmkFilterCommandLineFlags(const QmkCommandLineFlag* array, uint32_t mask);

  // Applies the words of QMK_TOOL_OPTIONS: 0, or 21 with the texts in errors.
  int QmkSetEnvFlags(const char* text, VStringList& errors);
  // Applies words[first..end-1]; words without a dash go to files. 0 or 21.
  int SetCLFlags(int first, int end, const char* const* words, VStringList& files, VStringList& errors);
  // A warning for each list option (a comma list, kind 'z' or 'a') that
  // words[first..end-1] set more than once: a setting replaces the whole
  // list, so only the last one counts.
  void ListOptionsGivenTwice(int first, int end, const char* const* words, VStringList& warnings) const;
  int PrintCLFlagsHelp(std::ostream& os, int first, int end, const char* const* words) const;
  void PrintCLFlagsShort(std::ostream& os, uint32_t mask) const;

  // Clears every record (a fresh registry).
  void Reset();

private:
  int SetOneFlag(const char* word, VStringList& errors);
  // The record of the option the word names (after "-" and "no-"), or null.
  const QmkCommandLineFlag* Find(const char* word) const;
};

extern QmkCommandLineFlags QmkFlagRegistry;

// Append records to the registry; 0, or 23 ("too many options") with the text in error.
int QmkAddCommandLineFlags(const QmkCommandLineFlag* array, VString& error, uint32_t mask);
int QmkAddCommandLineFlags(const QmkCommandLineFlags& table, VString& error, uint32_t mask);
int QmkAddCommandLineFlags(const QmkCommandLineFlag& flag, VString& error);
// Appends one record to a table of its own (an end record behind it); 0, or 23
// ("too many options") with the text in error when the table is full.
int QmkAddCommandLineFlags(QmkCommandLineFlags& table, const QmkCommandLineFlag& flag, VString& error);
