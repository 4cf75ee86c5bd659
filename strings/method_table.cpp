// The rows the string plug-in registers, in this order, with the host.  The
// declaration texts are the host's names for the methods and are matched by
// it letter for letter, the mixed "As" and "as" included.
#include "frame/plugin_frame.h"
#include "strings/string_methods.h"

// clang-format off
const MethodDefinition kMethodTable[] = {
    QP_METHOD_ROW(Q_InStrB,
        "Q_InStrB(start As Integer, source As String, find as String) as Integer"),
    QP_METHOD_ROW(Q_InStrComp,
        "Q_InStrComp(start As Integer, source As String, find as String) as Integer"),
    QP_METHOD_ROW(Q_InStr,
        "Q_InStr(start As Integer, source As String, find as String) as Integer"),
    QP_METHOD_ROW(Q_InBackStrB,
        "Q_InBackStrB(start As Integer, source As String, find as String) as Integer"),
    QP_METHOD_ROW(Q_InBackStrComp,
        "Q_InBackStrComp(start As Integer, source As String, find as String) as Integer"),
    QP_METHOD_ROW(Q_InBackStr,
        "Q_InBackStr(start As Integer, source As String, find as String) as Integer"),
    QP_METHOD_ROW(Q_Mid, "Q_Mid(source As String, start As Integer, length As Integer) as String"),
    QP_METHOD_ROW(Q_Replace,
        "Q_Replace(sourceString As String, oldString As String, newString as String) as String"),
    QP_METHOD_ROW(Q_ReplaceAll,
        "Q_ReplaceAll(sourceString As String, oldString As String, newString as String) as String"),
    QP_METHOD_ROW(Q_StrComp,
        "Q_StrComp(string1 As String, string2 As String, mode As Integer) as Integer"),
    QP_METHOD_ROW(Q_ToByteLength, "Q_ToByteLength(source As String, length As Integer) as Integer"),
    QP_METHOD_ROW(Q_ToWordLength, "Q_ToWordLength(source As String, length As Integer) as Integer"),
};
// clang-format on

const int32_t kMethodTableRows = sizeof kMethodTable / sizeof kMethodTable[0];
