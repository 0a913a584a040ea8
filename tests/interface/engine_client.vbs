' A late-bound automation client of the engine, run by the Windows script host: indexes the
' text documents of one folder, searches them and prints one line per step.
' Arguments: the folder of documents, the HTML result page to write.
Option Explicit
On Error Resume Next

Dim engine, found, count, word, i

' Prints label and value, or the error the last call raised instead.
Sub Report(label, value)
  If Err.Number <> 0 Then
    WScript.Echo label & " error " & Hex(Err.Number)
    Err.Clear
  Else
    WScript.Echo label & " " & value
  End If
End Sub

Set engine = CreateObject("Quorbix.Engine")
Report "create", TypeName(engine)
engine.init True
Report "init", "done"
count = engine.NoOfIndexedFiles
Report "NoOfIndexedFiles", count
engine.ResetIndexPath
engine.AddIndexPath WScript.Arguments(0)
Report "AddIndexPath", "done"
engine.index 1
Report "index", "done"
count = engine.NoOfIndexedFiles
Report "NoOfIndexedFiles", count

found = engine.InitSearch("apple")
Report "InitSearch apple", found
count = engine.ExecuteSearch
Report "ExecuteSearch", count
engine.CreateHTML WScript.Arguments(1), 0, 20
Report "CreateHTML", "done"

found = engine.InitSearch("zebra")
Report "InitSearch zebra", found
word = engine.GetWrongSearchWord
Report "GetWrongSearchWord", word
count = engine.GenerateWordProposals("ch")
Report "GenerateWordProposals", count
For i = 0 To count - 1
  word = engine.GetWordProposal(i)
  Report "GetWordProposal " & i, word
Next
