#!/usr/bin/env python3
"""Makes the two Windows packages of the quiz from the cross-built programs.

The portable zip holds one folder, quiz-VERSION, with quiz.exe, the authors' tools quiz-check.exe
and quiz-import.exe beside it, the sample question folder 文本,
README.txt and LICENSE.txt; its names are flagged UTF-8, so that Windows' own unpacking shows 文本
and the Chinese file names right. The installer (quiz.nsi, built with makensis) installs the same
files. Every file of both carries the release's time, so that rebuilding a release gives the
same zip, and so that the uninstaller can tell a sample the teacher edited from one still as
shipped.
"""

import argparse
import os
import shutil
import subprocess
import time
import zipfile
from pathlib import Path


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True, help="the release's version, like 1.0.0")
    parser.add_argument("--release-epoch", type=int, required=True,
                        help="the release's time, seconds since 1970 (UTC)")
    parser.add_argument("--quiz", type=Path, required=True, help="the cross-built quiz.exe")
    parser.add_argument("--quiz-check", type=Path, required=True, help="quiz-check.exe")
    parser.add_argument("--quiz-import", type=Path, required=True, help="quiz-import.exe")
    parser.add_argument("--samples", type=Path, required=True, help="the sample folder 文本")
    parser.add_argument("--readme", type=Path, required=True)
    parser.add_argument("--license", type=Path, required=True)
    parser.add_argument("--icon", type=Path, required=True, help="the installer's icon")
    parser.add_argument("--nsis-script", type=Path, required=True)
    parser.add_argument("--makensis", required=True)
    parser.add_argument("--work", type=Path, required=True, help="a folder for the staged files")
    parser.add_argument("--output", type=Path, required=True, help="where the packages go")
    return parser.parse_args()


def windows_text(source: Path, target: Path):
    """Copies a text file with CR LF line ends and a byte-order mark, which every Notepad reads
    as UTF-8, from Windows 7's on."""
    text = source.read_text(encoding="utf-8").replace("\r\n", "\n")
    target.write_bytes(b"\xef\xbb\xbf" + text.replace("\n", "\r\n").encode("utf-8"))


def stage(args, top: Path):
    """Lays out the packages' files under `top` (quiz-VERSION), each with the release's time."""
    if top.exists():
        shutil.rmtree(top)
    questions = top / "文本"
    questions.mkdir(parents=True)
    shutil.copyfile(args.quiz, top / "quiz.exe")
    shutil.copyfile(args.quiz_check, top / "quiz-check.exe")
    shutil.copyfile(args.quiz_import, top / "quiz-import.exe")
    windows_text(args.readme, top / "README.txt")
    windows_text(args.license, top / "LICENSE.txt")
    for sample in sorted(args.samples.glob("*.txt")):
        shutil.copyfile(sample, questions / sample.name)
    for path in [*top.rglob("*"), top]:
        os.utime(path, (args.release_epoch, args.release_epoch))


def write_zip(top: Path, release_epoch: int, zip_path: Path):
    """Writes the staged folder as a zip in a fixed order with fixed times and modes."""
    date_time = time.gmtime(release_epoch)[:6]
    partial = zip_path.with_name(zip_path.name + ".partial")
    with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for path in [top, *sorted(top.rglob("*"))]:
            name = path.relative_to(top.parent).as_posix()
            if path.is_dir():
                entry = zipfile.ZipInfo(name + "/", date_time)
                entry.external_attr = 0o40755 << 16 | 0x10  # the MS-DOS folder attribute
                archive.writestr(entry, b"")
            else:
                entry = zipfile.ZipInfo(name, date_time)
                entry.external_attr = 0o100644 << 16
                entry.compress_type = zipfile.ZIP_DEFLATED
                archive.writestr(entry, path.read_bytes())
    partial.replace(zip_path)


def nsis_string(text: str) -> str:
    """`text` as an NSIS string in double quotes."""
    return '"' + text.replace("$", "$$").replace('"', '$\\"') + '"'


def write_sample_list(top: Path, list_path: Path):
    """Names each sample for the uninstaller, which removes those still as shipped."""
    lines = [f"!insertmacro REMOVE_UNEDITED_SAMPLE {nsis_string(sample.name)}\n"
             for sample in sorted((top / "文本").iterdir())]
    list_path.write_text("".join(lines), encoding="utf-8")


def file_time_halves(epoch: int):
    """The Windows file time of `epoch` (100 ns steps since 1601) as the two signed 32-bit
    numbers NSIS's GetFileTime gives: its high and its low half."""
    file_time = (epoch + 11644473600) * 10_000_000

    def signed(half):
        return half - (1 << 32) if half >= 1 << 31 else half
    return signed(file_time >> 32), signed(file_time & 0xFFFFFFFF)


def write_installer(args, top: Path, sample_list: Path, installer: Path):
    high, low = file_time_halves(args.release_epoch)
    defines = {
        "VERSION": args.version,
        "STAGE": top,
        "SAMPLES": sample_list,
        "SAMPLE_TIME_HIGH": high,
        "SAMPLE_TIME_LOW": low,
        "ICON": args.icon.resolve(),
        "OUTFILE": installer,
    }
    command = [args.makensis, "-V2", "-INPUTCHARSET", "UTF8"]
    command += [f"-D{name}={value}" for name, value in defines.items()]
    command.append(args.nsis_script)
    subprocess.run(command, check=True)


def main():
    args = parse_arguments()
    name = f"quiz-{args.version}"
    top = (args.work / name).resolve()
    args.output.mkdir(parents=True, exist_ok=True)
    stage(args, top)
    write_zip(top, args.release_epoch, args.output / f"{name}-windows.zip")
    sample_list = args.work / "samples.nsh"
    write_sample_list(top, sample_list)
    installer = (args.output / f"{name}-windows-setup.exe").resolve()
    write_installer(args, top, sample_list, installer)


if __name__ == "__main__":
    main()
