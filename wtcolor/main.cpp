// wtcolor, the colour settings program: the chart colours edited over a
// sample chart and saved to the colour file that wtview reads.
#include "devices/machine.h"
#include "wtcolor/editor.h"

int main() {
  dev::StartMachine("wtcolor");
  ColourEditor editor;
  StartColourEditor(editor);
  RunColourEditor(editor);
}
