// The rows the field plug-in registers, in this order, with the host.  The
// declaration texts are the host's names for the methods and are matched by
// it letter for letter: the capital "Point", and "As" and "as" where each
// stands.
#include "fields/field_methods.h"
#include "frame/plugin_frame.h"

// clang-format off
const MethodDefinition kMethodTable[] = {
    QP_METHOD_ROW(Q_NthField,
        "Q_NthField(source As String, separator As String, fieldNumber As Integer) as String"),
    QP_METHOD_ROW(Q_CountFields, "Q_CountFields(source As String, separator As String) as Integer"),
    QP_METHOD_ROW(Q_FieldTop,
        "Q_FieldTop(source As String, separator As String, Point as Integer) as Integer"),
    QP_METHOD_ROW(Q_NthFieldTop,
        "Q_NthFieldTop(source As String, separator As String, fieldNumber as Integer) as Integer"),
    QP_METHOD_ROW(Q_FieldNumber,
        "Q_FieldNumber(source As String, separator As String, fieldNumber as Integer) as Integer"),
    QP_METHOD_ROW(Q_InsertField,
        "Q_InsertField(source As String, separator As String, fieldNumber as Integer, "
        "value as String) as String"),
    QP_METHOD_ROW(Q_RemoveField,
        "Q_RemoveField(source As String, separator As String, fieldNumber as Integer) as String"),
    QP_METHOD_ROW(Q_ChangeField,
        "Q_ChangeField(source As String, separator As String, fieldNumber as Integer, "
        "value as String) as String"),
};
// clang-format on

const int32_t kMethodTableRows = sizeof kMethodTable / sizeof kMethodTable[0];
