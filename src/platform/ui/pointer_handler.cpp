/*
 * Runs the operations bound to UI events: each action picks one of its stored values as the
 * argument and invokes an operation by name on its target.
 */
#include "platform/ui/pointer_handler.h"

#include "platform/core/engine.h"

namespace furrow::ui {

bool UiAction::run() const {
  Entity* t = target.get();
  if (!t || operation.empty()) return false;
  OperationArg arg;
  // With "none", or a word not listed here, arg stays as default-constructed.
  if (argument == "int")
    arg = intValue;
  else if (argument == "float")
    arg = floatValue;
  else if (argument == "string")
    arg = stringValue;
  else if (argument == "entity")
    arg = entityValue;
  return t->invoke(operation, arg) > 0;
}

void UiAction::visitFields(FieldVisitor& v) {
  v.field("target", target);
  v.field("operation", operation);
  v.field("argument", argument);
  v.field("intValue", intValue);
  v.field("floatValue", floatValue);
  v.field("stringValue", stringValue);
  v.field("entityValue", entityValue);
}

void runActions(const std::vector<UiAction>& actions, Engine& engine, std::string_view what) {
  // An action that reaches nothing is logged and the rest still run.
  for (const UiAction& a : actions)
    if (!a.run())
      engine.log().warning(std::string(what) + ": the operation '" + a.operation + "' reached nothing on " +
                           (a.target ? "'" + a.target->path() + "'" : std::string("a missing entity")));
}

}  // namespace furrow::ui
