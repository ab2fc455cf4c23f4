(push)
