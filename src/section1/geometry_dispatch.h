// The geometry statement dispatcher: definition statements evaluated and stored in the canon.
#pragma once

#include "argument_access.h"
#include "canon.h"
#include "error_reporter.h"
#include "statement.h"

#include <functional>

namespace vorl::sec1 {

// The re-entry hook of the nested definitions: defines geometry given in place under a
// generated name, through the dispatcher again. It takes the geometry major word and the
// position of its arguments; on success the token at the position is the defined name and the
// next one the line feed.
using NestedDefinitionHook = std::function<bool(Statement& statement, Token major, int& position)>;

// What the definitions of one Section 1 run share; created once by the driver.
struct GeometryContext {
    GeometryContext(Canon& canon_store, ErrorReporter& reporter) : canon(canon_store), errors(reporter) {}

    Canon& canon;
    ErrorReporter& errors;
    ReferenceSystem reference;
    // The entry under construction: a definition routine leaves its type word and data here;
    // the dispatcher adds the name and stores it.
    CanonEntry entry;
    // The nested-definition step of the statement records, which the driver sets: the
    // reference-system statement re-enters the dispatcher through it for a matrix given in
    // place. Without it such a matrix is only evaluated.
    NestedDefinitionHook nested_definition_hook;

    ArgumentReader reader(const Statement& statement) { return ArgumentReader(statement, canon, reference, errors); }
};

// A definition routine: the statement and the position of its first argument. It reports its
// own errors and answers whether the entry is complete.
using DefinitionRoutine = bool (*)(GeometryContext& geometry, Statement& statement, int first);

// Offers a statement to the definitions. True when it was a definition that was evaluated (and,
// when named, stored; a refused store has reported its message); false sends the statement on
// as an ordinary statement record.
bool dispatch_geometry(Statement& statement, GeometryContext& geometry);

// The twelve canonical values of a matrix entry as a transform.
Transform transform_of(const CanonEntry& matrix);

} // namespace vorl::sec1
