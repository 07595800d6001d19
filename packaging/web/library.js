// JavaScript the module links: SDL's audio asks for these runtime helpers,
// which the linker would otherwise leave out.
mergeInto(LibraryManager.library, {
  nightglaze_keep_audio_helpers__deps: ["$autoResumeAudioContext", "$dynCall"],
  nightglaze_keep_audio_helpers: function () {},
});
