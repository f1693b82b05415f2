"""A speech server for Orca that speaks into a file: each utterance on a line of its own in
$ORCA_SPOKEN, as Orca would have had it spoken. Named as Orca's speech server factory in the
test's own Orca settings; it needs no sound device and never keeps Orca waiting."""
import os

from orca import speechserver


class SpeechServer(speechserver.SpeechServer):
    _active = None

    @staticmethod
    def getFactoryName():
        return "recording"

    @staticmethod
    def getSpeechServers():
        return [SpeechServer.getSpeechServer()]

    @staticmethod
    def getSpeechServer(info=None):
        if SpeechServer._active is None:
            SpeechServer._active = SpeechServer()
        return SpeechServer._active

    @staticmethod
    def shutdownActiveServers():
        SpeechServer._active = None

    def __init__(self):
        super().__init__()
        self._out = open(os.environ["ORCA_SPOKEN"], "a", buffering=1, encoding="utf-8")

    def getInfo(self):
        return ["recording", "recording"]

    def getVoiceFamilies(self):
        return []

    def _say(self, text):
        if text and text.strip():
            self._out.write(text.replace("\n", " ") + "\n")

    def speak(self, text=None, acss=None, interrupt=True):
        self._say(text)

    def speakCharacter(self, character, acss=None):
        self._say(character)

    def speakKeyEvent(self, event, acss=None):
        pass  # the keys pressed are the test's own; what they do is what it listens for

    def sayAll(self, utteranceIterator, progressCallback):
        for context, acss in utteranceIterator:
            self._say(context.utterance)

    # Voice and rate changes, stops and resets: nothing to record.
    def increaseSpeechRate(self, step=5):
        pass

    def decreaseSpeechRate(self, step=5):
        pass

    def increaseSpeechPitch(self, step=0.5):
        pass

    def decreaseSpeechPitch(self, step=0.5):
        pass

    def increaseSpeechVolume(self, step=0.5):
        pass

    def decreaseSpeechVolume(self, step=0.5):
        pass

    def updateCapitalizationStyle(self):
        pass

    def updatePunctuationLevel(self):
        pass

    def stop(self):
        pass

    def shutdown(self):
        pass

    def reset(self, text=None, acss=None):
        pass

    # The same under the names Orca 48 (Debian 13) calls: it renamed some of its speech
    # server's methods (get_speech_server, get_info, speak_character, speak_key_event, say_all)
    # and added list_output_modules; Orca 43 (Debian 12) calls the names above.
    get_speech_server = getSpeechServer
    get_info = getInfo
    speak_character = speakCharacter
    speak_key_event = speakKeyEvent
    say_all = sayAll

    def list_output_modules(self):
        return ()
