// The elements that the conversions keep in the bounded containers of the
// toolkit (Bag and BagMap, qmk/expr_util.h): words (a node, a definition or an
// integer, compared by value), pairs and triples of words (compared
// component-wise) and strings (VString, compared by length and bytes, case
// included). The conversion's containers are program-sized (kBagProgramSized):
// they grow with the program; an index outside the elements ends the run
// through QmkCheck.
#pragma once

#include <utility>

#include "qmk/expr_util.h"
#include "qmk/vstring.h"

template <class A, class B>
using KelvoPair = std::pair<A, B>;

template <class A, class B, class C>
struct KelvoTriple {
  A first{};
  B second{};
  C third{};
};

// Whether the two triples are equal in all three words.
template <class A, class B, class C>
bool TriplesEqual(const KelvoTriple<A, B, C>& x, const KelvoTriple<A, B, C>& y) {
  return x.first == y.first && x.second == y.second && x.third == y.third;
}

template <class A, class B, class C>
bool operator==(const KelvoTriple<A, B, C>& x, const KelvoTriple<A, B, C>& y) {
  return TriplesEqual(x, y);
}

template <class A, class B, class C>
size_t BagHash(const KelvoTriple<A, B, C>& x) {
  return BagHashCombine(BagHashCombine(BagHash(x.first), BagHash(x.second)), BagHash(x.third));
}
