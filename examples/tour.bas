' A tour of the two plug-ins, run by qhost: each line is a call, written as
' BASIC code writes it, followed by what the plug-in answers.  Text is typed
' in UTF-8 and handed over in Shift_JIS (CP932); &b"..." gives exact bytes.

' ---- Q_Strings: positions count characters, or bytes in the methods ending in B
Q_Mid("東京都渋谷区", 3, 2)                         ' characters 3 and 4
Q_Mid("東京都渋谷区", 4, -1)                        ' a negative length takes the rest
Q_Mid("日本語", 0, 2)                               ' start 0 takes nothing
Q_ToByteLength("日本語abc", 4)                      ' 3 two-byte characters and "a"
Q_ToWordLength("日本語abc", 5)                      ' characters that begin in 5 bytes
Q_ToWordLength("日本語", 7)                         ' beyond the text: 0

' ---- Forward searches
Q_InStrB(1, "日本語の本", "本")                     ' byte position
Q_InStrComp(1, "日本語の本", "本")                  ' character position
Q_InStrComp(3, "日本語の本", "本")                  ' from character 3 on
Q_InStr(1, "Tokyo と TOKYO", "tokyo")               ' ASCII case ignored
Q_InStrComp(1, "Tokyo と TOKYO", "TOKYO")           ' case respected

' ---- Backward searches count from the end: position 1 is the last character
Q_InBackStrComp(1, "本の日本語", "本")
Q_InBackStr(1, "Osaka と大阪 OSAKA", "osaka")
Q_InBackStrB(1, "日本語の本", "本")

' ---- Trap 1: 0x5C, the backslash, is also the second byte of 表, ソ, 能 ...
Q_InStrB(1, "表示", "\")                            ' a byte search finds it inside 表
Q_InStrComp(1, "表示", "\")                         ' a character search does not
Q_InStr(1, "表示\", "\")                            ' only the real backslash
Q_ReplaceAll("ソフト\能力", "\", "/")               ' 0x5C inside ソ and 能 is left alone
Q_InBackStrB(1, "C:\表", "\")

' ---- Trap 2: case is folded for the ASCII letters a to z only
Q_InStr(1, "ＡＢＣ abc", "ＡＢＣ")                  ' full-width letters match exactly...
Q_InStr(1, "ＡＢＣ abc", "ａｂｃ")                  ' ...and are never folded
Q_StrComp("abc", "ABC", 0)                          ' mode 0: bytes
Q_StrComp("abc", "ABC", 2)                          ' mode 2: case ignored
Q_StrComp("abc", "ABC", 1)                          ' mode 1: ties ordered by case
Q_StrComp("ａ", "Ａ", 2)                            ' full-width: different characters
Q_StrComp("日本", "日本語", 0)

' ---- Trap 3: a text that ends in a lone lead byte (half of a character)
Q_Mid("日本" + &b"82", 3, 1)                        ' the lone byte is one character
Q_ToByteLength("日本" + &b"82", 3)                  ' counted as two bytes: 6, not 5

' ---- Replacement ignores ASCII case and never overlaps
Q_Replace("Hello World hello", "HELLO", "やあ")
Q_ReplaceAll("Hello World hello", "hello", "やあ")
Q_ReplaceAll("aaa", "aa", "b")

' ---- Q_NthFields: fields divided by a separator; positions are bytes
Q_NthField("東京,大阪,名古屋", ",", 2)
Q_NthField("東京,大阪,名古屋", ",", 4)              ' beyond the last field: the null string
Q_CountFields("東京,大阪,,名古屋", ",")
Q_CountFields("1AND2and3", "and")                   ' the separator ignores ASCII case
Q_NthFieldTop("東京,大阪,名古屋", ",", 3)           ' byte position where field 3 begins
Q_FieldTop("東京,大阪,名古屋", ",", 8)              ' where the field holding byte 8 begins
Q_FieldNumber("東京,大阪,名古屋", ",", 8)           ' and its number
Q_InsertField("東京,名古屋", ",", 2, "大阪")
Q_RemoveField("東京,大阪,名古屋", ",", 2)
Q_ChangeField("東京,大阪,名古屋", ",", 3, "福岡")
Q_ChangeField("a,b", ",", 4, "X")                   ' beyond the last field: separators added

' ---- Trap 1 again: a 0x5C separator divides only where it begins a character
Q_CountFields("表\示", "\")                         ' the 0x5C of 表 divides nothing
Q_NthField("表\示", "\", 2)
