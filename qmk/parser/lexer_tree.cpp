// The lexer's uses of the tree model: the nodes of COPY names and -INC
// statements, and the level-78 constants of the source preprocessor.
//
// TEMPORARY: the tree model (node classes, literal images, constant entries)
// is not part of this build yet. Until it is, these bodies build no node:
//   - NewCopyNameNode and NewIncNode return null and leave their tokens with
//     the caller, which keeps them in front of the -INC marker;
//   - LookupConstant finds no constant, AddConstantEntry adds none;
//   - LiteralImageValue and IntImageValue read plain quoted and decimal images.
// With the tree model they become: a STR_CONST (QmkStrImageValue) or
// CHAR_STRING copy-name node holding the holder's tokens; a
// STMT_UNINLINED_COPY node with the TK__INC token in front of slot 0 and an
// OF_IN_LIST of the copy-name node as argument 0; the DECL_CONST_ENTRY value
// of the symbol-table element that the name-lookup callback gives; a
// QmkNewConstDecl entry joined to argument 2 of the root as a DECL_DD_LIST
// (nothing when the root is null); QmkStrImageValue and QmkParseIntNumber.
#include "qmk/parser/lexer.h"

QmkExpr* QmkLexer::NewCopyNameNode(QmkTokenHolder* /*holder*/) { return nullptr; }

QmkExpr* QmkLexer::NewIncNode(QmkToken* /*inc*/, QmkTokenHolder* /*name*/) { return nullptr; }

int QmkLexer::LookupConstant(const VString& name, QmkPPValue* /*out*/) {
  if (findNameCallback_) findNameCallback_(&name);
  return 0;
}

void QmkLexer::AddConstantEntry(QmkExpr* /*root*/, const VString& /*name*/, const QmkPPValue& /*value*/) {}

int QmkLexer::LiteralImageValue(const VString& image, VString* value, VString* error) {
  const char d = image.length > 0 ? image.text[0] : 0;
  if (image.length < 2 || image.text[image.length - 1] != d) {
    *error = "$Bad string image: Unterminated string image$";
    *value = VString();
    return 1;
  }
  QmkNonnumLiteralValue(value, image, QmkTxtPosn(), nullptr);
  return 0;
}

int QmkLexer::IntImageValue(const VString& image, int64_t* value, VString* error) {
  int i = 0;
  bool negative = false;
  if (i < image.length && (image.text[i] == '+' || image.text[i] == '-')) negative = image.text[i++] == '-';
  int64_t v = 0;
  for (; i < image.length; i++) {
    if (image.text[i] < '0' || image.text[i] > '9') {
      *error = VFormat("Expecting integer number here, not '%s'", image.c_str());
      return 33;
    }
    v = v * 10 + (image.text[i] - '0');
  }
  *value = negative ? -v : v;
  return 0;
}
