// The conversions that are not built yet: their classes are registered and
// take their place in the conversion tree, but they answer 65 (not
// applicable) for every node, so they change nothing and count nothing. The
// README lists them among what the system does not do yet. A conversion that
// is built defines its Transform in its own file and leaves this list.
#include "kelvo/conversion_classes.h"

#define KELVO_NOT_BUILT(Name)                                                                     \
  int Name::Transform(QmkExpr*, int, QmkTokenList&, QmkExpr**) { return QMK_TRANS_NOT_APPLICABLE; } \
  [[maybe_unused]] static const bool kelvoNotBuilt##Name = KelvoMarkNotBuilt(#Name);
