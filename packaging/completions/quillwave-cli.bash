# bash completion for quillwave-cli                                  -*- shell-script -*-

_quillwave_cli()
{
    local cur prev words cword
    _init_completion || return

    local command="" i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            convert | dump | export | render | plot | score)
                command=${words[i]}
                break
                ;;
        esac
    done

    case $command in
        "")
            COMPREPLY=($(compgen -W 'convert dump export render plot score -h --help -V --version' -- "$cur"))
            ;;
        convert)
            case $prev in
                --passes)
                    COMPREPLY=($(compgen -W '1 4' -- "$cur"))
                    return
                    ;;
                --fps)
                    COMPREPLY=($(compgen -W '15 20 30 60' -- "$cur"))
                    return
                    ;;
                --engine)
                    COMPREPLY=($(compgen -W 'fast reference' -- "$cur"))
                    return
                    ;;
                --threads)
                    COMPREPLY=($(compgen -W "0 $(nproc 2>/dev/null)" -- "$cur"))
                    return
                    ;;
                -o | --output)
                    _filedir '@(dat|DAT)'
                    return
                    ;;
            esac
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W '--passes --fps --stagger --engine --threads
                    -o --output -n --no-clobber -q --quiet --score --decode -h --help' -- "$cur"))
                return
            fi
            local word
            for word in "${words[@]}"; do
                if [[ $word == --decode ]]; then
                    _filedir
                    return
                fi
            done
            _filedir '@(wav|WAV)'
            ;;
        dump)
            case $prev in
                --first | --count)
                    return
                    ;;
            esac
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W '--first --count -h --help' -- "$cur"))
                return
            fi
            _filedir '@(dat|DAT)'
            ;;
        export)
            case $prev in
                --format)
                    COMPREPLY=($(compgen -W 'csv json vgm' -- "$cur"))
                    return
                    ;;
                --chip)
                    COMPREPLY=($(compgen -W 'ym2612 sn76489x2' -- "$cur"))
                    return
                    ;;
                --low)
                    COMPREPLY=($(compgen -W 'octave mute' -- "$cur"))
                    return
                    ;;
                --clock)
                    return
                    ;;
                -o | --output)
                    _filedir
                    return
                    ;;
            esac
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W '--format --chip --clock --low --stagger --track -q --quiet -n --no-clobber -o --output -h --help' -- "$cur"))
                return
            fi
            _filedir '@(dat|DAT)'
            ;;
        render)
            case $prev in
                --rate)
                    COMPREPLY=($(compgen -W '44100 48000' -- "$cur"))
                    return
                    ;;
                --wave)
                    COMPREPLY=($(compgen -W 'sine square' -- "$cur"))
                    return
                    ;;
                --mute)
                    COMPREPLY=($(compgen -W '0 1 2 3 4 5' -- "$cur"))
                    return
                    ;;
                --chip)
                    COMPREPLY=($(compgen -W 'ym2612 sn76489x2' -- "$cur"))
                    return
                    ;;
                --low)
                    COMPREPLY=($(compgen -W 'octave mute' -- "$cur"))
                    return
                    ;;
                --clock)
                    return
                    ;;
                -o | --output)
                    _filedir '@(wav|WAV)'
                    return
                    ;;
            esac
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W '--rate --wave --stagger --mute --chip --clock --low --track -q --quiet -n --no-clobber -o --output -h --help' -- "$cur"))
                return
            fi
            _filedir '@(dat|DAT)'
            ;;
        plot)
            case $prev in
                --width | --height)
                    return
                    ;;
                -o | --output)
                    _filedir '@(png|PNG|svg|SVG)'
                    return
                    ;;
            esac
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W '--width --height --score --decode -q --quiet -n --no-clobber -o --output -h --help' -- "$cur"))
                return
            fi
            _filedir
            ;;
        score)
            case $prev in
                --wave)
                    COMPREPLY=($(compgen -W 'sine square' -- "$cur"))
                    return
                    ;;
                --frames)
                    _filedir '@(csv|CSV)'
                    return
                    ;;
                --chip)
                    COMPREPLY=($(compgen -W 'ym2612 sn76489x2' -- "$cur"))
                    return
                    ;;
                --low)
                    COMPREPLY=($(compgen -W 'octave mute' -- "$cur"))
                    return
                    ;;
                --clock)
                    return
                    ;;
            esac
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W '--decode --wave --stagger --frames --chip --clock --low --track -q --quiet -h --help' -- "$cur"))
                return
            fi
            _filedir
            ;;
    esac
} &&
    complete -F _quillwave_cli quillwave-cli

# ex: filetype=sh
