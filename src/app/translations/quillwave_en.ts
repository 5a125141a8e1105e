<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>PreviewChoice</name>
    <message>
        <source>サイン</source>
        <translation>Sine</translation>
    </message>
    <message>
        <source>矩形</source>
        <translation>Square</translation>
    </message>
</context>
<context>
    <name>RecordingFilters</name>
    <message>
        <source>録音 (%1)</source>
        <translation>Recordings (%1)</translation>
    </message>
    <message>
        <source>すべてのファイル (*)</source>
        <translation>All files (*)</translation>
    </message>
</context>
<context>
    <name>ResultExport</name>
    <message>
        <source>プレビューの音声 (*.wav)</source>
        <translation>Preview audio (*.wav)</translation>
    </message>
    <message>
        <source>図 PNG (*.png)</source>
        <translation>Picture PNG (*.png)</translation>
    </message>
    <message>
        <source>図 SVG (*.svg)</source>
        <translation>Picture SVG (*.svg)</translation>
    </message>
    <message>
        <source>変換元の録音やパラメータファイルには書き出せません</source>
        <translation>Cannot export over the recording or its parameter file</translation>
    </message>
    <message>
        <source>図を作成できませんでした</source>
        <translation>Could not draw the picture</translation>
    </message>
</context>
<context>
    <name>ResultOpening</name>
    <message>
        <source>%1 の録音を選ぶ</source>
        <translation>Choose the recording of %1</translation>
    </message>
    <message>
        <source>結果を開く</source>
        <translation>Open a result</translation>
    </message>
    <message>
        <source>パラメータファイルを読み込めませんでした</source>
        <translation>Could not read the parameter file</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>環境変数 QUILLWAVE_SIMD の値「%1」は使えません。</source>
        <translation>The environment variable QUILLWAVE_SIMD cannot be “%1”.</translation>
    </message>
    <message>
        <source>この CPU では変換できません（%1 命令がありません）。</source>
        <translation>This CPU cannot convert (it lacks the %1 instructions).</translation>
    </message>
</context>
<context>
    <name>quillwave::app::ConverterDialog</name>
    <message>
        <source>WAVE File  （ *.wav ）</source>
        <translation>WAVE files (*.wav)</translation>
    </message>
    <message>
        <source>ＷＡＶＥファイル</source>
        <translation>WAVE file</translation>
    </message>
    <message>
        <source>参照</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>変換</source>
        <translation>Convert</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>発音単位</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>1/15秒</source>
        <translation>1/15 s</translation>
    </message>
    <message>
        <source>1/20秒</source>
        <translation>1/20 s</translation>
    </message>
    <message>
        <source>1/30秒</source>
        <translation>1/30 s</translation>
    </message>
    <message>
        <source>1/60秒</source>
        <translation>1/60 s</translation>
    </message>
    <message>
        <source>発音ずらし</source>
        <translation>Stagger</translation>
    </message>
    <message>
        <source>有り</source>
        <translation>On</translation>
    </message>
    <message>
        <source>無し</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>超最適化</source>
        <translation>Optimize</translation>
    </message>
    <message>
        <source>しない</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>する</source>
        <translation>On</translation>
    </message>
    <message>
        <source>コマンドラインで使えます: quillwave-cli convert --fps %1</source>
        <translation>Available on the command line: quillwave-cli convert --fps %1</translation>
    </message>
    <message>
        <source>コマンドラインで使えます: quillwave-cli convert --stagger</source>
        <translation>Available on the command line: quillwave-cli convert --stagger</translation>
    </message>
    <message>
        <source>結果を開く…</source>
        <translation>Open result…</translation>
    </message>
    <message>
        <source>変換済みのパラメータファイル（.dat）を録音と一緒に開く（Ctrl+O）</source>
        <translation>Open a parameter file (.dat) made before, with its recording (Ctrl+O)</translation>
    </message>
    <message>
        <source>結果を開く</source>
        <translation>Open a result</translation>
    </message>
    <message>
        <source>パラメータファイル (*.dat)</source>
        <translation>Parameter files (*.dat)</translation>
    </message>
    <message>
        <source>他の形式も変換（FLAC、MP3、22050 Hz など）</source>
        <translation>Convert other formats too (FLAC, MP3, 22050 Hz, ...)</translation>
    </message>
    <message>
        <source>WAVE 以外の形式や、他のサンプリング周波数・ビット数・チャンネル数の録音も、読み込んで変換する（quillwave-cli convert --decode と同じ）</source>
        <translation>Also read and convert recordings in other formats, or at other sample rates, depths and channel counts (as quillwave-cli convert --decode does)</translation>
    </message>
</context>
<context>
    <name>quillwave::app::ProgressDialog</name>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>quillwave::app::ResultView</name>
    <message>
        <source>時間（秒）</source>
        <translation>Time (s)</translation>
    </message>
    <message>
        <source>周波数（Hz）</source>
        <translation>Frequency (Hz)</translation>
    </message>
    <message>
        <source>音%1</source>
        <translation>Voice %1</translation>
    </message>
</context>
<context>
    <name>quillwave::app::ResultWindow</name>
    <message>
        <source>音声の出力先が見つからないため再生できません</source>
        <translation>Cannot play: no audio output was found</translation>
    </message>
    <message>
        <source>パラメータファイルを読み込めませんでした</source>
        <translation>Could not read the parameter file</translation>
    </message>
    <message>
        <source>再生</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>再生と停止（スペースキー）</source>
        <translation>Play and stop (Space)</translation>
    </message>
    <message>
        <source>原音</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>変換前の録音を聞く</source>
        <translation>Listen to the recording as it was before the conversion</translation>
    </message>
    <message>
        <source>プレビュー</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>パラメータファイルの6音を鳴らして聞く</source>
        <translation>Listen to the six voices of the parameter file</translation>
    </message>
    <message>
        <source>音%1</source>
        <translation>Voice %1</translation>
    </message>
    <message>
        <source>プレビューで音%1を鳴らす</source>
        <translation>Let voice %1 sound in the preview</translation>
    </message>
    <message>
        <source>＋</source>
        <translation>+</translation>
    </message>
    <message>
        <source>書き出し…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>読み込み中…</source>
        <translation>Loading…</translation>
    </message>
    <message>
        <source>読み込めませんでした: %1</source>
        <translation>Could not read the recording: %1</translation>
    </message>
    <message>
        <source>プレビューは6音の合計が大きい所（%1 秒分）で音量を抑えています</source>
        <translation>The preview is turned down where the six voices together are too loud (%1 s in all)</translation>
    </message>
    <message>
        <source>書き出し</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>書き出しました: %1</source>
        <translation>Exported: %1</translation>
    </message>
    <message>
        <source>音声の出力を開けませんでした</source>
        <translation>Could not open the audio output</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>%1 秒&#x3000;%2 Hz（%3 %4%5 セント）</source>
        <translation>%1 s   %2 Hz (%3 %4%5 cents)</translation>
    </message>
    <message>
        <source>&#x3000;最も近い音: 音%1 %2 Hz レベル %3</source>
        <translation>   nearest: voice %1, %2 Hz, level %3</translation>
    </message>
    <message>
        <source>&#x3000;鳴っている音なし</source>
        <translation>   no voice sounding</translation>
    </message>
    <message>
        <source>プレビューの音: サイン波、矩形波、YM2612 か SN76489×2 のエミュレーション</source>
        <translation>How the preview sounds: sine waves, square waves, or an emulated YM2612 or two SN76489s</translation>
    </message>
    <message>
        <source>音を追う</source>
        <translation>Track</translation>
    </message>
    <message>
        <source>各フレームの6音を、音の高さが前のフレームから最も動かないように並べ替える</source>
        <translation>Reorder each frame&apos;s six voices so that each moves as little in pitch as it can from the frame before</translation>
    </message>
    <message>
        <source>プレビューのWAVE、CSV、JSON、図、チップのVGMをファイルに保存する</source>
        <translation>Save the preview&apos;s WAVE, the CSV, the JSON, the picture or a chip&apos;s VGM to a file</translation>
    </message>
    <message>
        <source>%1 のプレビューを作成中… %2%</source>
        <translation>Rendering the %1 preview… %2%</translation>
    </message>
    <message>
        <source>時間軸を拡大（＋キー、↑キー、ホイール）</source>
        <translation>Zoom in on time (+ key, ↑ key, wheel)</translation>
    </message>
    <message>
        <source>時間軸を縮小（−キー、↓キー、ホイール）</source>
        <translation>Zoom out on time (− key, ↓ key, wheel)</translation>
    </message>
    <message>
        <source>録音がないため原音は聞けません</source>
        <translation>No recording, so the original cannot be played</translation>
    </message>
    <message>
        <source>録音 %1 を読み込めませんでした: %2</source>
        <translation>Could not read the recording %1: %2</translation>
    </message>
    <message>
        <source>%1 は長さが合わないため、このパラメータファイルの録音ではありません</source>
        <translation>%1 is not the recording of this parameter file: its length does not match</translation>
    </message>
    <message>
        <source>録音なし: 6音の軌跡とプレビューだけを表示しています</source>
        <translation>No recording: showing the six voices&apos; tracks and the preview only</translation>
    </message>
    <message>
        <source>プレビューが原音にどれだけ近いか: STOI は聞き取りやすさ（0〜1、高いほど近い）、LSD は1/3オクターブごとの音量の差（dB、低いほど近い）。消した音も反映されます</source>
        <translation>How close the preview comes to the original: STOI, intelligibility (0 to 1, higher is closer); LSD, the difference in level per third of an octave (dB, lower is closer). Silenced voices count.</translation>
    </message>
    <message>
        <source>評価中…</source>
        <translation>Scoring…</translation>
    </message>
    <message>
        <source>プレビューの近さ: %1</source>
        <translation>Preview: %1</translation>
    </message>
</context>
</TS>
