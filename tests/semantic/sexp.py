"""S-expressions of SMT-LIB text: reading a script into nested lists of
tokens and writing them back.

A token is a str exactly as written (quoted symbols keep their bars, string
literals their quotes); a bracketed form is a list. Comments are dropped.
"""


class ParseError(Exception):
    pass


def tokens(text):
    """The tokens of TEXT: '(', ')' and atoms, in order."""
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c in ' \t\r\n':
            i += 1
        elif c == ';':
            while i < n and text[i] != '\n':
                i += 1
        elif c in '()':
            yield c
            i += 1
        elif c == '|':
            j = text.find('|', i + 1)
            if j < 0:
                raise ParseError('unterminated quoted symbol')
            yield text[i:j + 1]
            i = j + 1
        elif c == '"':
            j = i + 1
            while True:
                j = text.find('"', j)
                if j < 0:
                    raise ParseError('unterminated string literal')
                if j + 1 < n and text[j + 1] == '"':
                    j += 2
                    continue
                break
            yield text[i:j + 1]
            i = j + 1
        else:
            j = i
            while j < n and text[j] not in ' \t\r\n();|"':
                j += 1
            yield text[i:j]
            i = j


def parse(text):
    """The top-level forms of TEXT, as a list."""
    stack = [[]]
    for tok in tokens(text):
        if tok == '(':
            stack.append([])
        elif tok == ')':
            if len(stack) == 1:
                raise ParseError('unbalanced )')
            done = stack.pop()
            stack[-1].append(done)
        else:
            stack[-1].append(tok)
    if len(stack) != 1:
        raise ParseError('unbalanced (')
    return stack[0]


def show(form):
    """FORM as one line of SMT-LIB text."""
    if isinstance(form, list):
        return '(' + ' '.join(show(part) for part in form) + ')'
    return form


def script(commands):
    """A list of commands as a script, one command a line."""
    return ''.join(show(c) + '\n' for c in commands)


def unquote(symbol):
    """The symbol a token denotes: |abc| and abc are the same symbol."""
    if len(symbol) >= 2 and symbol[0] == '|' and symbol[-1] == '|':
        return symbol[1:-1]
    return symbol
