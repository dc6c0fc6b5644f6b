// The print run: the one object that holds everything a print works on, its
// start, the start of each pass and its end, and what the printer tells of
// it.
#include <ostream>
#include <sstream>
#include <utility>

#include "qmk/expr_print.h"
#include "qmk/print/print_state.h"

QmkPrintRun g_run;

namespace {

const QmkNodePrintBodies kNodeBodies = {QmkPrintLeafNode, QmkPrintStrConstNode, QmkPrintOperNode};

}  // namespace

void QmkPrintRun::Begin(QmkPrettyPrinter* printer, QmkTokenList* messages, std::string mainOutput) {
  g_messages = messages;
  g_printer = printer;
  g_print_busy = 1;
  QmkNodePrinter = &kNodeBodies;
  g_print_node = nullptr;
  ForgetOutputFiles();
  g_main_output = std::move(mainOutput);
  g_record = printer->copybookRecord ? printer->copybookRecord : &g_print_record;
  // The answers of SrcPrintable: the tree may have changed since the last
  // print.
  g_printable_node = nullptr;
  g_template_depth = 0;
  g_kept_run = KeptRun();
  // What the printing pass is told before it starts: which COPY statements
  // the output does not hold.
  g_omitted_copies.clear();
  // The layout of the line format.
  const int format = printer->lineFormat;
  if (format == QMK_LINE_FREE || format == QMK_LINE_FSC_FREE) {
    g_area_a = 1;
    g_area_b = 1;
    g_right_margin = 219;
    printer->observeABRules = 0;
  } else {
    g_area_a = 7;
    g_area_b = 11;
    g_right_margin = format == QMK_LINE_VAR ? 219 : 72;
  }
}

void QmkPrintRun::ResetPass(std::ostream* os) {
  g_last_src_posn.Clear();
  g_xs = 0;
  g_xpos = 0;
  gen_gen = 0;
  g_last_char = 0;
  g_skip_empty_line = 0;
  g_line_no = 1;
  g_out_count = 0;
  if (!os) {
    DropReaders();
    g_copy_dir = VString();
    g_copy_level = 0;
    return;
  }
  g_copy_dir = g_printer->copyDir;
  if (!g_copy_dir.IsEmpty()) {
    char last = g_copy_dir.text[g_copy_dir.length - 1];
    if (last != '/' && last != '\\') g_copy_dir += "/";
  }
  g_copy_level = 1;
  g_kept_run = KeptRun();
  g_template_depth = 0;
  g_replacement_word_end = -1;
  SwitchOutputLine(false);
  QmkCopyOutput& main = g_copy_stack[0];
  main.fileName = VString();
  main.stream = os;
  main.savedColumn = 0;
  main.savedSrcPosn.Clear();
  main.savedLineNo = 1;
  main.savedGenGen = 0;
  main.sourceFile = -1;
  g_copied_files.assign(static_cast<size_t>(QmkSrcFileTable.count > 0 ? QmkSrcFileTable.count : 1), 0);
  g_finished_early.clear();
  g_inline_copy_ends.clear();
  g_inline_stack.clear();
  g_pending.clear();
  g_pending_index.clear();
  g_copy_begins.clear();
  g_pass_again = false;
  DropReaders();
  if (CopiesFromSource()) {
    g_src_reader_count = QmkSrcFileTable.count;
    g_src_readers = new QmkSrcFile[g_src_reader_count > 0 ? g_src_reader_count : 1];
  }
  g_src_reader = nullptr;
}

void QmkPrintRun::End() {
  g_layout.active = false;
  g_layout.shifts.clear();
  g_layout.maps.clear();
  g_regenerated_phrases.clear();
  g_spread_phrases.clear();
  g_applied_replaces.clear();
  g_applied_phrases.clear();
  g_replace_scopes.clear();
  g_inline_copies.clear();
  g_inline_stack.clear();
  g_words_reader.Close();
  g_copied_files.clear();
  g_finished_early.clear();
  g_omitted_copies.clear();
  g_inline_copy_ends.clear();
  g_pending.clear();
  g_pending_index.clear();
  g_copy_begins.clear();
  g_pass_again = false;
  delete g_main_text;
  g_main_text = nullptr;
  g_printable_node = nullptr;
  g_template_depth = 0;
  DropReaders();
  g_copy_level = 0;
  ForgetOutputFiles();
  g_record = nullptr;
  QmkNodePrinter = nullptr;
  g_print_busy = 0;
}

// What the print knows of the output files it wrote and of the files they
// must not be.
void QmkPrintRun::ForgetOutputFiles() {
  g_main_output.clear();
  g_made_dirs.clear();
  g_file_ids_known = false;
  g_main_output_has_id = false;
  g_source_file_ids.clear();
  g_print_record.Clear();
}

void QmkPrintRun::DropReaders() {
  delete[] g_src_readers;
  g_src_readers = nullptr;
  g_src_reader_count = 0;
  g_src_reader = nullptr;
}

// ---------------------------------------------------------------------------
// The run as the printer tells of it

bool QmkPrettyPrinter::PrintRunning() { return g_run.g_print_busy != 0; }

int QmkPrettyPrinter::OutputLevel() { return g_run.g_copy_level; }

bool QmkPrettyPrinter::OutputLevelHasStream(int level) {
  return level >= 1 && level <= kCopyStackSize && g_run.g_copy_stack[level - 1].stream != nullptr;
}
