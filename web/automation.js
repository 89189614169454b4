// The test variant's automation hook (build/web-automation only; never in the page players get):
// `bingo.command(line)` runs one automation command and returns its JSON answer, and saves what
// it wrote. The browser test and the benchmark drive the game through it.
var Module = typeof Module !== "undefined" ? Module : {};

window.bingo = {
  command: function (line) {
    var answer = Module.ccall("bingo_command", "string", ["string"], [String(line)]);
    Module.bingoSaveIfChanged();
    return answer;
  },
  // A point in canvas units (as `tree` reports it) in CSS pixels of the page, as [x, y].
  canvasToPage: function (x, y) {
    var point = JSON.parse(Module.ccall("bingo_canvas_to_page", "string", ["number", "number"], [x, y]));
    var box = Module.canvas.getBoundingClientRect();
    return [box.left + point[0], box.top + point[1]];
  },
  ready: function () {
    return performance.getEntriesByName("bingo-first-frame").length > 0;
  },
  firstFrameMs: function () {
    var marks = performance.getEntriesByName("bingo-first-frame");
    return marks.length ? marks[0].startTime : undefined;
  },
  saved: function () {
    return Module.bingoSaved();
  },
  // The frames the game has run since the page started: none while its screen rests.
  framesRun: function () {
    return Module.ccall("bingo_frames_run", "number", [], []);
  },
};
